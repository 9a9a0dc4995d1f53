// SPDX-License-Identifier: MIT
#pragma once
// Offscreen pictures of the game (--shot): the SDL canvas on a software renderer over a
// 1920x1080 surface. Needs no display and no SDL video.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/canvas.h"

namespace tk::sdl {

class Fonts;

class ShotRenderer {
 public:
  // Who blends the sprites: the canvas itself (fast), or SDL's software renderer (the pictures
  // ours are checked against).
  enum class Sprites { Ours, Sdl };
  ShotRenderer(const tk::Assets& assets, Fonts& fonts, Sprites sprites = Sprites::Ours);
  ~ShotRenderer();
  ShotRenderer(const ShotRenderer&) = delete;
  ShotRenderer& operator=(const ShotRenderer&) = delete;

  // False when the surface or the renderer could not be made (then canvas() must not be used).
  bool ok() const;
  tk::Canvas& canvas();
  // Finishes the drawing the renderer still holds back (a frame's cost is only whole after it).
  void flush();
  // Writes what was drawn since the last beginFrame as a PNG.
  bool savePng(const std::string& path, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a painted picture as a PNG (the icons of the desktop menu are made this way).
bool writePng(const tk::Image& image, const std::string& path, std::string& error);

}  // namespace tk::sdl
