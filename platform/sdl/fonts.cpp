// SPDX-License-Identifier: MIT
#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <vector>

#ifndef TRONKEL_FONT_DIR
// Opens the fonts of the asset tables with SDL_ttf, and measures and renders single lines of text
// with them. load fills a vector indexed by font id, where width, lineHeight and renderLine look
// the font up through Impl::get. For a font that is not open, the two measures fall back on
// estimates from its size in the tables and renderLine gives nullptr, so text can be measured
// before load or after it failed.
#define TRONKEL_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace tk::sdl {

struct Fonts::Impl {
  // Held by reference, so the tables must outlive the Fonts object.
  const tk::Assets& assets;
  std::string folder;
  bool ttfStarted = false;
  bool ok = false;
  std::vector<TTF_Font*> fonts;  // by FontId

  TTF_Font* get(tk::FontId id) const {
    return id >= 0 && size_t(id) < fonts.size() ? fonts[size_t(id)] : nullptr;
  }
  double guessSize(tk::FontId id) const {
    return id >= 0 && id < assets.fontCount() ? assets.fontDef(id).size : 24;
  }
};

Fonts::Fonts(const tk::Assets& assets, std::string folder)
    : impl_(new Impl{
          assets, folder.empty() ? TRONKEL_FONT_DIR : std::move(folder), false, false, {}}) {}

Fonts::~Fonts() {
  // Fonts must be closed before TTF_Quit; slots that a failed load did not reach are null.
  for (TTF_Font* f : impl_->fonts)
    if (f) TTF_CloseFont(f);
  if (impl_->ttfStarted) TTF_Quit();
}

bool Fonts::load(std::string& error) {
  impl_->ok = false;
  // TTF_Init succeeds once however often load is called, matching the single TTF_Quit in the
  // destructor.
  if (!impl_->ttfStarted) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
      return false;
    }
    impl_->ttfStarted = true;
  }
  for (TTF_Font* f : impl_->fonts)
    if (f) TTF_CloseFont(f);
  impl_->fonts.assign(size_t(impl_->assets.fontCount()), nullptr);
  for (int id = 0; id < impl_->assets.fontCount(); ++id) {
    const tk::FontDef& def = impl_->assets.fontDef(id);
    std::string path = (std::filesystem::path(impl_->folder) / def.file).string();
    TTF_Font* f = TTF_OpenFont(path.c_str(), def.size);
    if (!f) {
      error = "font " + def.name + ": cannot open " + path + " (" + TTF_GetError() + ")";
      return false;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    impl_->fonts[size_t(id)] = f;
  }
  impl_->ok = true;
  return true;
}

bool Fonts::loaded() const { return impl_->ok; }

double Fonts::width(tk::FontId font, const std::string& utf8line) {
  TTF_Font* f = impl_->get(font);
  if (!f) {
    size_t chars = 0;
    for (unsigned char c : utf8line) chars += (c & 0xC0) != 0x80;
    // Three characters of an unknown font, at the fallback size 24, give 0.6 * 24 * 3 = 43.2.
    return 0.6 * impl_->guessSize(font) * double(chars);
  }
  int w = 0, h = 0;
  if (utf8line.empty() || TTF_SizeUTF8(f, utf8line.c_str(), &w, &h) != 0) return 0;
  return w;
}

double Fonts::lineHeight(tk::FontId font) {
  TTF_Font* f = impl_->get(font);
  return f ? TTF_FontLineSkip(f) : 1.2 * impl_->guessSize(font);
}

SDL_Surface* Fonts::renderLine(tk::FontId font, const std::string& utf8line) {
  TTF_Font* f = impl_->get(font);
  if (!f || utf8line.empty()) return nullptr;
  return TTF_RenderUTF8_Blended(f, utf8line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace tk::sdl
