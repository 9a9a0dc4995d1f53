// The game in a window: the mouse or a touch screen is the finger, Backspace and Escape the
// phone's Back key. The logic runs at a fixed 60 frames a second whatever the display's rate.
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <thread>

#include "app/runs.h"
#include "app/session.h"
#include "platform/sdl/dialog_overlay.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#include "platform/sim/desktop_phone.h"
#include "platform/sim/sim_ads.h"

namespace tronkel {

namespace {

// A game that cannot go on says why on stderr and, where there is a display, in a message box
// that the player closes: a sentence for the player over the same line.
int refuse(const char* paraElJugador, const std::string& message,
           tk::sdl::Window* window = nullptr) {
  std::fprintf(stderr, "tronkel: %s\n", message.c_str());
  const std::string text = std::string(paraElJugador) + "\n\n" + message;
  if (window)
    window->showError(text);
  else
    tk::sdl::showErrorBox("Tronkel", text);
  return 2;
}

}  // namespace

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
  tk::FolderLock lock;
  switch (claimDataFolder(so.dataDir, lock, error)) {
    case DataFolder::Ready:
      break;
    case DataFolder::Busy:
      return refuse("Tronkel ya está abierto con esta carpeta de datos.", error);
    case DataFolder::Failed:
      return refuse("No se puede usar la carpeta de datos de Tronkel.", error);
  }

  tk::sdl::WindowOptions wo;
  wo.fullscreen = o.fullscreen;
  wo.assets = &gameAssets();
  auto window = tk::sdl::Window::open(wo, error);
  if (!window) {
    // Without a display the game can still run headless; other reasons stand on their own.
    bool noDisplay = error.rfind("no display", 0) == 0;
    std::fprintf(stderr, "tronkel: cannot open a window: %s%s\n", error.c_str(),
                 noDisplay ? "; try --headless" : "");
    return 1;
  }

  Session s(so);
  tk::Game& g = s.game();
  fillSystemInfo(g.system());
  g.system().displayWidth = window->displayWidth();
  if (!o.logFile.empty() && !g.log().openFile(o.logFile)) {
    std::fprintf(stderr, "tronkel: cannot write log file %s\n", o.logFile.c_str());
    return 2;
  }
  g.backends().canvas = &window->canvas();
  g.input().backKeyName = "Esc";  // Backspace works too; Esc is the key a desktop player tries
  auto audio = tk::sdl::MixerAudio::open(gameAssets(), error);
  if (audio)
    g.backends().audio = audio.get();
  else
    std::fprintf(stderr, "tronkel: no sound (%s); playing on without it\n", error.c_str());
  tk::SimAds simAds([&g](tk::AsyncEvent e) { g.post(std::move(e)); },
                    gameAssets().font("ftn_puntaje"), gameAssets().font("ftn_tam_normal"));
  g.backends().ads = &simAds;
  window->addOverlay(&simAds);

  // The name and message dialogs over the game, and the desktop's browser for sharing and links.
  tk::sdl::DialogOverlay dialogs(
      g, {gameAssets().font("ftn_tam_minimo"), gameAssets().font("ftn_online_score1"),
          gameAssets().font("ftn_tam_minimo")});
  window->addOverlay(&dialogs);
  g.backends().dialogs = &dialogs;
  tk::DesktopPhone phone(so.settings);
  g.backends().phone = &phone;

  // Whatever way the loop ends, the game lets go of the window's canvas, the mixer, the adverts,
  // the dialogs and the phone before they close (they are destroyed before the session).
  struct LetGo {
    tk::Game& g;
    Session& s;
    ~LetGo() {
      g.backends().canvas = &s.canvas();
      g.backends().audio = &s.audio();
      g.backends().ads = &s.ads();
      g.backends().dialogs = &s.dialogs();
      g.backends().phone = &s.phone();
    }
  } letGo{g, s};

  using clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::microseconds(1000000 / tk::kFrameRate);
  try {
    s.start();
    auto next = clock::now();
    while (window->pump(g.input())) {
      auto now = clock::now();
      int ran = 0;
      while (now >= next && ran < 4) {
        // The game stands still under an advert, as a phone app does; the advert counts on.
        if (simAds.shown())
          simAds.tick();
        else
          g.frame();
        s.flushNetLog();
        next += frameTime;
        ++ran;
      }
      if (now >= next) next = now + frameTime;  // far behind (a stall): do not race to catch up
      if (ran) {
        // The advert covers the whole layout: under it a fresh black picture, with no view
        // offset, so that it lands in layout units and the letterbox bars stay black.
        if (simAds.shown()) {
          window->canvas().beginFrame(0, 0);
          window->canvas().endFrame();
        }
        window->present();
      }
      std::this_thread::sleep_until(std::min(next, clock::now() + frameTime));
    }
  } catch (const tk::StorageError& e) {
    return refuse("No se puede leer la partida guardada. No se ha cambiado nada.", e.what(),
                  window.get());
  } catch (const std::exception& e) {
    return reportRunError(e);
  }
  return 0;
}

}  // namespace tronkel
