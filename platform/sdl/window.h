// SPDX-License-Identifier: MIT
#pragma once
// The game's window: a resizable window showing the 1920x1080 layout letterboxed and scaled,
// and the events of the mouse, the touch screen and the keys turned into the game's input.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/overlay.h"

namespace tk::sdl {

class Fonts;

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string title = "Tronkel";
  const tk::Assets* assets = nullptr;  // the art tables to draw from; required
  tk::Image icon;                      // the window's own icon (none when empty)
  // Told each time the player switches with F11 or Alt+Enter (true: now full screen).
  std::function<void(bool)> fullscreenSwitched;
};

// Whether a real display answers: SDL's X11 or Wayland driver starts. Without one (no display
// named, a display that does not answer, only the offscreen or dummy drivers left) false, with
// the one line "No hay pantalla: …" to print. A page always has its canvas. The video it starts
// stays up for the window opened next.
bool displayAnswers(std::string& error);

// A message box of its own, for a game that stops before its window opens; false without a
// display.
bool showErrorBox(const std::string& title, const std::string& text);

class Window {
 public:
  // nullptr with a one-line reason when there is no display or the window cannot be made. The
  // fonts are opened here too: a missing font file is also a reason.
  static std::unique_ptr<Window> open(const WindowOptions& o, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  tk::Canvas& canvas();
  Fonts& fonts();  // the window's text metrics, a tk::TextMeasure
  // Hands every waiting event to the input; false once the window has been closed.
  bool pump(tk::Input& input);
  // The width in pixels of the display the window is on (the layout width when unknown).
  int displayWidth() const;
  // Shows what the canvas drew this frame, with the shown overlays above it. Returns when the
  // drawing was done and the picture handed to the display began.
  std::chrono::steady_clock::time_point present();
  // Overlays are drawn in the order added, the last one on top; the window does not own them.
  void addOverlay(tk::Overlay* overlay);
  // Desktop full screen, the layout letterboxed as in a window, or back to the window it was.
  void setFullscreen(bool on);
  bool fullscreen() const;
  // A message box over the window that waits for the player to close it.
  void showError(const std::string& text);

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::sdl
