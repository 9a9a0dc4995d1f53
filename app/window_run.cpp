// The game in a window: the mouse or a touch screen is the finger, Backspace and Escape the
// phone's Back key. The logic runs at a fixed 60 frames a second whatever the display's rate.
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <thread>

#include "app/runs.h"
#include "app/window_game.h"

namespace tronkel {

int runWindow(const Options& o) {
  SessionOptions so;
  so.realHttp = true;
  so.seed = o.seed ? *o.seed : std::random_device{}();
  std::string error;
  for (const std::string& f : o.settingsFiles) {
    if (!so.settings.loadFile(f, error)) {
      std::fprintf(stderr, "tronkel: %s\n", error.c_str());
      return 2;
    }
  }
  so.dataDir = o.dataDir.empty() ? tk::FileStorage::defaultDir() : o.dataDir;
  {
    tk::FileStorage probe(so.dataDir);
    if (!probe.prepare(error)) {
      std::fprintf(stderr, "tronkel: %s\n", error.c_str());
      return 2;
    }
  }

  int code = 0;
  auto w = WindowGame::open(o, std::move(so), code);
  if (!w) return code;
  w->game().input().backKeyName =
      "Esc";  // Backspace works too; Esc is the key a desktop player tries
  using Clock = WindowGame::Clock;
  const auto frameTime = std::chrono::microseconds(1000000 / tk::kFrameRate);
  try {
    w->start();
    while (w->pump()) {
      auto next = w->advance(Clock::now());
      std::this_thread::sleep_until(std::min(next, Clock::now() + frameTime));
    }
  } catch (const std::exception& e) {
    return reportRunError(e);
  }
  return 0;
}

}  // namespace tronkel
