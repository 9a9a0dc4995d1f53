// SPDX-License-Identifier: MIT
#pragma once
// The game's fonts, opened with SDL2_ttf at their layout sizes. No display is needed, so the
// window and the headless shots share the same metrics.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/canvas.h"

struct SDL_Surface;

namespace tk::sdl {

class Fonts : public tk::TextMeasure {
 public:
  // folder: where the font files are; empty means the system's DejaVu folder.
  explicit Fonts(const tk::Assets& assets, std::string folder = {});
  ~Fonts() override;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Opens every font of the tables; false with a one-line reason when one cannot be opened.
  bool load(std::string& error);
  bool loaded() const;

  double width(tk::FontId font, const std::string& utf8line) override;
  double lineHeight(tk::FontId font) override;

  // One line of text in white, antialiased, for the canvas to tint; nullptr for an empty line
  // or an unknown font. The caller frees the surface.
  SDL_Surface* renderLine(tk::FontId font, const std::string& utf8line);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::sdl
