// SPDX-License-Identifier: MIT
// The game in a window: the mouse or a touch screen is the finger, Backspace and Escape the
// phone's Back key. The logic runs at a fixed 60 frames a second whatever the display's rate.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <random>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/runs.h"
#include "app/window_game.h"
#include "core/inicio_variables.h"
#include "platform/i18n.h"
#include "platform/picture_cache.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/window.h"

namespace tronkel {

namespace {

// A game that cannot go on says why on stderr and, where there is a display, in a message box
// that the player closes: a sentence for the player over the same line.
int refuse(const char* paraElJugador, const std::string& message,
           tk::sdl::Window* window = nullptr) {
  // The technical line goes to the terminal; the box says only what the player can act on.
  std::fprintf(stderr, "tronkel: %s\n", message.c_str());
  const std::string text = paraElJugador;
  if (window)
    window->showError(text);
  else
    tk::sdl::showErrorBox("Tronkel", text);
  return 2;
}

// Pictures, their textures and the files they come from are megabytes each and live for one
// screen. Given pages of their own they go back to the system when freed; left to the heap's
// own judgement they soon come from it and leave it full of holes that stay counted.
void keepBigBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}

// The start-up screen's pictures in the form their textures take in a window drawn at `scale`,
// made while the window opens (each waits for its painting first): the first frame then only
// hands them over. A window that opens at another scale makes its own.
struct MadeAhead {
  tk::SpriteId id = tk::kNoSprite;
  tk::sdl::Picture pic;
  int w = 0, h = 0;
};
std::vector<MadeAhead> startPicturesAhead(float scale) {
  const tk::Assets& a = gameAssets();
  std::vector<MadeAhead> out;
  for (const char* name : kPicturesInicio) {
    MadeAhead m;
    m.id = a.findSprite(name);
    if (m.id == tk::kNoSprite) continue;
    m.pic =
        tk::sdl::SdlCanvas::texturePicture(a.spriteDef(m.id), a.image(m.id, 0), scale, m.w, m.h);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

int runWindow(const Options& o) {
  keepBigBlocksApart();
  PaintersStopAtEnd paintersStop;
  SessionOptions so;
  so.realHttp = true;
  so.seed = o.seed ? *o.seed : std::random_device{}();
  std::string error;
  if (!so.settings.loadLayers(o.settingsFiles, error)) {
    std::fprintf(stderr, "tronkel: %s\n", error.c_str());
    return 2;
  }
  startLanguage(so.settings, tk::localeLanguage());  // before any thread: it sets LANGUAGE
  // No display, no game: a window nobody sees must not hold the data folder.
  if (!tk::sdl::displayAnswers(error)) {
    std::fprintf(stderr, "tronkel: %s; --headless runs without one\n", error.c_str());
    return 2;
  }
  if (!checkSettingsFiles(so.settings, error)) {
    std::fprintf(stderr, "tronkel: %s\n", error.c_str());
    return 2;
  }
  so.dataDir = o.dataDir.empty() ? tk::FileStorage::defaultDir() : o.dataDir;
  tk::FolderLock lock;
  switch (claimDataFolder(so.dataDir, lock, error)) {
    case DataFolder::Ready:
      break;
    case DataFolder::Busy:
      return refuse(_("Tronkel ya está abierto con esta carpeta de datos."), error);
    case DataFolder::Failed:
      return refuse(_("No se puede usar la carpeta de datos de Tronkel."), error);
  }

  // The pictures of the first frame come from the disk when this build ran before.
  gameAssets().usePictureCache(std::make_shared<tk::PictureCache>(tk::PictureCache::defaultRoot(),
                                                                  tk::PictureCache::thisBuild()));
  // Made while the window opens, at the scale a window of the size asked for is drawn at.
  prepareStartPictures();
  const tk::sdl::WindowOptions asked;
  const float scale = WindowGame::startsFullscreen(o, so.dataDir)
                          ? 0.f
                          : std::min(float(asked.width) / tk::kDisplayWidth,
                                     float(asked.height) / tk::kDisplayHeight);
  auto ahead = std::async(std::launch::async, startPicturesAhead, scale);
  int code = 0;
  auto w = WindowGame::open(o, std::move(so), code);
  if (!w) return code;
  try {
    if (auto* canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&w->window().canvas()))
      for (MadeAhead& m : ahead.get())
        canvas->adoptPicture(m.id, 0, std::move(m.pic), m.w, m.h, scale);
  } catch (const std::exception&) {
    // Nothing made ahead: the first frame makes its pictures itself.
  }
  // For bench/window_frames.sh: when and after how much of our own work each picture went up.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, std::fclose);
  if (const char* name = std::getenv("TRONKEL_FRAME_LOG"); name && *name) {
    frameLog.reset(std::fopen(name, "w"));
    if (frameLog) {
      std::setvbuf(frameLog.get(), nullptr, _IOLBF, 0);  // read while the game runs
      w->logFramesTo(frameLog.get());
    }
  }
  w->game().input().backKeyName =
      "Esc";  // Backspace works too; Esc is the key a desktop player tries
  w->game().system().canQuit = true;
  using Clock = WindowGame::Clock;
  const auto frameTime = std::chrono::microseconds(1000000 / tk::kFrameRate);
  try {
    w->start();
    while (w->pump() && !w->game().quitting()) {
      auto next = w->advance(Clock::now());
      // Once the first picture is up, what it showed stays kept on disk, and the sprites of play
      // are painted on the side, so that no first explosion or first enemy waits for its paint.
      gameAssets().storePictures(false);
      gameAssets().paintAhead(tk::kBigPictureBytes - 1);
      std::this_thread::sleep_until(std::min(next, Clock::now() + frameTime));
    }
  } catch (const tk::StorageError& e) {
    return refuse(_("No se puede leer la partida guardada. No se ha cambiado nada."), e.what(),
                  &w->window());
  } catch (const std::exception& e) {
    return reportRunError(e);
  }
  return 0;
}

}  // namespace tronkel
