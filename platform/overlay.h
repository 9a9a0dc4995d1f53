// SPDX-License-Identifier: MIT
#pragma once
// Something the window shows above the game while it is up (a dialog, an advert). While any
// overlay is shown, the finger and the keys go to the topmost one and the game sees nothing.
#include <string>

#include "platform/canvas.h"

namespace tk {

enum class OverlayKey { Enter, Escape, Backspace, Left, Right, Home, End, Delete };

class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual bool shown() const = 0;
  // Wants typed text (the window then turns the system's text input on).
  virtual bool wantsText() const { return false; }
  // Positions in layout units (1920x1080).
  virtual void pointerDown(double /*x*/, double /*y*/) {}
  virtual void pointerUp(double /*x*/, double /*y*/) {}
  virtual void key(OverlayKey /*k*/) {}
  virtual void text(const std::string& /*utf8*/) {}
  // Drawn over the game's frame, after the game has drawn it.
  virtual void draw(Canvas& c) = 0;
};

}  // namespace tk
