// SPDX-License-Identifier: MIT
#pragma once
// The game in a window with its real backends: the window's canvas, the mixer, the simulated
// adverts, the in-game dialogs and a phone. The desktop loop and the browser's main loop both
// drive it, one call per turn of their loop.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "platform/phone.h"
#include "platform/storage.h"

namespace tk {
class SimAds;
class Audio;
}  // namespace tk
namespace tk::sdl {
class Window;
class DialogOverlay;
}  // namespace tk::sdl

namespace tronkel {

class WindowGame {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window and puts the game together. On failure prints one line on stderr and
  // returns nullptr with the process's exit code in exitCode.
  // `sound` false leaves the sound to openSound() (a page opens it in a turn of its own).
  static std::unique_ptr<WindowGame> open(const Options& o, SessionOptions so, int& exitCode,
                                          bool sound = true);
  // Opens the mixer for the game; without a sound device it plays on silent, saying so.
  void openSound();
  // Full screen at start: --fullscreen or --window, else as the player last left it in this
  // data folder (window.json there), else a window.
  static bool startsFullscreen(const Options& o, const std::string& dataDir);
  static constexpr const char* kWindowFile = "window.json";
  ~WindowGame();

  Session& session() { return *session_; }
  tk::Game& game();
  tk::sdl::Window& window() { return *window_; }
  tk::Audio* audio() { return audio_.get(); }  // nullptr without a sound device
  // Backends of the platform the window runs on, in place of the desktop's.
  void usePhone(std::unique_ptr<tk::Phone> phone);
  void useStorage(std::unique_ptr<tk::Storage> storage);

  // Enters the first screen; frames then run from 1.
  void start();
  // Hands the window's events to the game; false once the window has been closed.
  bool pump();
  // Runs the frames that are due by now at a fixed 60 a second (at most four to catch up) and
  // shows the picture when any ran. Returns when the next frame is due.
  Clock::time_point advance(Clock::time_point now);
  // The next frame is due at now: after a stretch away nothing is caught up.
  void resync(Clock::time_point now) { next_ = now; }
  bool advertShown() const;
  // Writes a line for each picture shown, "PRESENTED_NS WORK_US SCREEN": the wall-clock time
  // once it was handed to the display, the microseconds of the game's own work for it since the
  // turn's pump began, and the screen shown (bench/window_frames.sh reads it). The file stays the
  // caller's.
  void logFramesTo(std::FILE* file) { frameLog_ = file; }

 private:
  WindowGame() = default;
  std::unique_ptr<tk::sdl::Window> window_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<tk::Audio> audio_;
  std::unique_ptr<tk::SimAds> ads_;
  std::unique_ptr<tk::sdl::DialogOverlay> dialogs_;
  std::unique_ptr<tk::Phone> phone_;
  std::unique_ptr<tk::Storage> storage_;
  Clock::time_point next_;
  bool started_ = false;
  bool holdingWrites_ = false;
  std::string shownScreen_;  // the screen whose first frame was last drawn
  void screenShown();
  std::FILE* frameLog_ = nullptr;
  Clock::time_point turnStart_;
};

}  // namespace tronkel
