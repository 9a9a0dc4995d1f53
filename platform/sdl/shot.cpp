// SPDX-License-Identifier: MIT
#include "platform/sdl/shot.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_canvas.h"

namespace tk::sdl {

namespace {

// Writes a 32-bit ARGB surface as an RGBA PNG. The fastest compression and no row filters: a
// shot is written in a tenth of the time of the usual settings, for files about a third larger.
// Kept free of objects with destructors: libpng reports errors by jumping out of its calls.
bool encodePng(SDL_Surface* s, std::FILE* f, uint8_t* row, const char*& why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = "cannot encode the picture";
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, png_uint_32(s->w), png_uint_32(s->h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s->h; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                       size_t(y) * size_t(s->pitch));
    uint8_t* o = row;
    for (int x = 0; x < s->w; ++x) {
      uint32_t v = px[x];
      *o++ = uint8_t(v >> 16);
      *o++ = uint8_t(v >> 8);
      *o++ = uint8_t(v);
      *o++ = uint8_t(v >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes a 32-bit ARGB surface to a PNG file; on failure says why in `error`.
bool savePngFile(SDL_Surface* s, const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  std::vector<uint8_t> row(size_t(s->w) * 4);
  const char* why = "";
  bool written = encodePng(s, f, row.data(), why);
  if (std::fclose(f) != 0 && written) {
    written = false;
    why = "the disk refused it";
  }
  if (!written) error = "cannot write " + path + ": " + why;
  return written;
}

}  // namespace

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

void ShotRenderer::flush() {
  if (impl_->canvas) impl_->canvas->flush();
}

bool ShotRenderer::savePng(const std::string& path, std::string& error) {
  if (!impl_->renderer) {
    error = "cannot make the offscreen picture: " + std::string(SDL_GetError());
    return false;
  }
  if (impl_->canvas) impl_->canvas->flush();
  return savePngFile(impl_->surface, path, error);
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
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) {
    error = "cannot make a picture of " + std::to_string(image.w) + "x" + std::to_string(image.h) +
            ": " + SDL_GetError();
    return false;
  }
  bool ok = savePngFile(argb, path, error);
  SDL_FreeSurface(argb);
  return ok;
}

}  // namespace tk::sdl
