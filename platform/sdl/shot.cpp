#include "platform/sdl/shot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_canvas.h"

namespace tk::sdl {

struct ShotRenderer::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  ~Impl() {
    canvas.reset();  // its textures belong to the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

ShotRenderer::ShotRenderer(const tk::Assets& assets, Fonts& fonts, Sprites sprites)
    : impl_(new Impl) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, tk::kDisplayWidth, tk::kDisplayHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) return;
  SDL_RenderSetLogicalSize(impl_->renderer, tk::kDisplayWidth, tk::kDisplayHeight);
  std::function<SDL_Surface*()> target;
  if (sprites == Sprites::Ours) target = [s = impl_->surface] { return s; };
  impl_->canvas = std::make_unique<SdlCanvas>(impl_->renderer, assets, fonts, target);
}

ShotRenderer::~ShotRenderer() = default;

bool ShotRenderer::ok() const { return impl_->canvas != nullptr; }

tk::Canvas& ShotRenderer::canvas() {
  if (!impl_->canvas) throw std::logic_error("shot renderer unavailable");
  return *impl_->canvas;
}

bool ShotRenderer::savePng(const std::string& path, std::string& error) {
  if (!impl_->renderer) {
    error = "cannot make the offscreen picture: " + std::string(SDL_GetError());
    return false;
  }
  SDL_RenderFlush(impl_->renderer);
  if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

bool writePng(const tk::Image& image, const std::string& path, std::string& error) {
  // The surface borrows the pixels; SDL only reads them while writing the file.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.w, image.h,
                                         32, image.w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = "cannot make a picture of " + std::to_string(image.w) + "x" + std::to_string(image.h) +
            ": " + SDL_GetError();
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tk::sdl
