// SPDX-License-Identifier: MIT
#include "app/window_game.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "app/runs.h"
#include "art/art.h"
#include "mainmode/efectos.h"
#include "menus/fondo_menu.h"
#include "platform/sdl/dialog_overlay.h"
#include "platform/sdl/late_audio.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/window.h"
#include "platform/sim/desktop_phone.h"
#include "platform/sim/sim_ads.h"

namespace tronkel {

namespace {

// The mixer on the sound device, or nullptr (said once) without one.
std::unique_ptr<tk::sdl::MixerAudio> openMixer() {
  std::string why;
  auto audio = tk::sdl::MixerAudio::open(gameAssets(), why);
  if (!audio) {
    std::fprintf(stderr, "tronkel: no sound (%s); playing on without it\n", why.c_str());
    return nullptr;
  }
  // The songs play from the disk, beside the pictures kept there, rather than from memory.
  if (auto folder = gameAssets().cacheFolder(); !folder.empty()) audio->streamSongsFrom(folder);
  return audio;
}

}  // namespace

bool WindowGame::startsFullscreen(const Options& o, const std::string& dataDir) {
  if (o.fullscreen) return *o.fullscreen;
  tk::FileStorage folder(dataDir);
  auto r = folder.readUpTo(kWindowFile, 4096);
  if (r.status != tk::ReadResult::Ok) return false;
  // A damaged file is only a lost preference.
  nlohmann::json j = nlohmann::json::parse(r.bytes.begin(), r.bytes.end(), nullptr, false);
  return j.is_object() && j.value("fullscreen", nlohmann::json(false)).is_boolean() &&
         j.value("fullscreen", false);
}

std::unique_ptr<WindowGame> WindowGame::open(const Options& o, SessionOptions so, int& exitCode,
                                             bool sound) {
  std::unique_ptr<WindowGame> w(new WindowGame);
  std::string error;
  tk::sdl::WindowOptions wo;
  wo.fullscreen = startsFullscreen(o, so.dataDir);
  // The player's switch is kept for the next start, beside the save.
  wo.fullscreenSwitched = [dir = so.dataDir](bool on) {
    std::string text = nlohmann::json{{"fullscreen", on}}.dump() + "\n";
    tk::FileStorage(dir).writeAtomic(kWindowFile, std::vector<uint8_t>(text.begin(), text.end()));
  };
  wo.assets = &gameAssets();
#ifndef __EMSCRIPTEN__  // a page's icons are the manifest's
  // The same painting as the desktop's icons, at a size window managers show crisply.
  wo.icon = tk::Image(64, 64);
  art::paintIcon(wo.icon);
#endif
  w->window_ = tk::sdl::Window::open(wo, error);
  if (!w->window_) {
    // Without a display the game can still run headless; other reasons stand on their own.
    bool noDisplay = error.rfind("No hay pantalla", 0) == 0;
    if (noDisplay)
      std::fprintf(stderr, "tronkel: %s; --headless runs without one\n", error.c_str());
    else
      std::fprintf(stderr, "tronkel: cannot open a window: %s\n", error.c_str());
    exitCode = noDisplay ? 2 : 1;
    return nullptr;
  }

  // The window's canvas lays text out with the window's own fonts: a second set for the
  // session's recording canvas, which the window replaces, would only be held.
  so.measureFonts = false;
  w->session_ = std::make_unique<Session>(std::move(so));
  tk::Game& g = w->game();
  fillSystemInfo(g.system());
  g.system().displayWidth = w->window_->displayWidth();
  if (!o.logFile.empty() && !g.log().openFile(o.logFile)) {
    std::fprintf(stderr, "tronkel: cannot write log file %s\n", o.logFile.c_str());
    exitCode = 2;
    return nullptr;
  }
  g.backends().canvas = &w->window_->canvas();
  if (sound) {
#ifdef __EMSCRIPTEN__
    w->openSound();
#else
    // The device opens beside the first frames (and gives up there when none answers); SDL's
    // video is up by now, so the two do not start SDL's shared parts at once.
    w->audio_ = std::make_unique<tk::sdl::LateAudio>([]() -> std::unique_ptr<tk::Audio> {
      auto audio = openMixer();
      if (audio) audio->prepareAll();  // here, beside the first frames
      return audio;
    });
    g.backends().audio = w->audio_.get();
#endif
  }
  w->ads_ = std::make_unique<tk::SimAds>([&g](tk::AsyncEvent e) { g.post(std::move(e)); },
                                         gameAssets().font("ftn_puntaje"),
                                         gameAssets().font("ftn_tam_normal"));
  g.backends().ads = w->ads_.get();
  w->window_->addOverlay(w->ads_.get());

  // The name and message dialogs over the game, and the desktop's browser for sharing and links.
  w->dialogs_ = std::make_unique<tk::sdl::DialogOverlay>(
      g, tk::sdl::DialogOverlay::Fonts{gameAssets().font("ftn_tam_minimo"),
                                       gameAssets().font("ftn_online_score1"),
                                       gameAssets().font("ftn_tam_minimo")});
  w->window_->addOverlay(w->dialogs_.get());
  g.backends().dialogs = w->dialogs_.get();
  w->usePhone(std::make_unique<tk::DesktopPhone>(g.settings()));
  return w;
}

void WindowGame::openSound() {
  if (auto audio = openMixer()) {
    audio_ = std::move(audio);
    game().backends().audio = audio_.get();
  }
}

// The game lets go of the window's canvas, the mixer, the adverts, the dialogs, the phone and the
// storage before they close.
WindowGame::~WindowGame() {
  if (!session_) return;
  Session& s = *session_;
  tk::Backends& b = s.game().backends();
  b.canvas = &s.canvas();
  b.audio = &s.audio();
  b.ads = &s.ads();
  b.dialogs = &s.dialogs();
  b.phone = &s.phone();
  b.storage = &s.storage();
}

tk::Game& WindowGame::game() { return session_->game(); }

void WindowGame::usePhone(std::unique_ptr<tk::Phone> phone) {
  phone_ = std::move(phone);
  game().backends().phone = phone_.get();
}

void WindowGame::useStorage(std::unique_ptr<tk::Storage> storage) {
  storage_ = std::move(storage);
  game().backends().storage = storage_.get();
}

void WindowGame::start() {
  // Start-up rewrites the save: its trip to the disk waits until the first picture is up.
  session_->storage().holdWrites();
  holdingWrites_ = true;
  session_->start();
  next_ = Clock::now();
  started_ = true;
}

namespace {
// The big pictures (backgrounds and panels) a screen shows, or that the screens it may lead to
// show first, each with the frame it will show: made while the screen runs, so that no change
// of screen waits for them. The start leads to the menu, JUGAR to a run, a run to its offer and
// the after-game screen, and that screen to another run. The rarer ways (the after-game screen
// back to the menu, the question to rate the game) are not held ahead: each holds megabytes for
// as long as its screen runs.
struct PictureAhead {
  const char* sprite;
  int (*frame)(const tk::Game&);
};
int firstFrame(const tk::Game&) { return 0; }
const PictureAhead kFondoMenu{"spr_fondo_menu", frame_fondo_menu},
    kFondoJuego{"spr_fondo_juego", frame_fondo_juego},
    kInstrucciones{"spr_instucciones", firstFrame}, kOferta{"spr_fondo_pundos_dobles", firstFrame},
    kFondoReplay{"spr_fondo_replay", firstFrame}, kTabla{"spr_highscore", firstFrame};
const std::map<std::string, std::vector<PictureAhead>> kPicturesAhead = {
    {"rm_inicio", {kFondoMenu}},
    {"rm_menu", {kFondoMenu, kFondoJuego, kInstrucciones}},
    {"rm_juego", {kFondoJuego, kInstrucciones, kOferta, kFondoReplay, kTabla}},
    {"rm_replay", {kFondoReplay, kTabla, kFondoJuego, kInstrucciones}},
};
}  // namespace

// A new screen has drawn its first frame: what the last one drew goes, and the pictures of the
// screens it may lead to are made on the side.
void WindowGame::screenShown() {
  tk::Game& g = game();
  shownScreen_ = g.roomName();
  auto* canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&window_->canvas());
  if (!canvas) return;
  std::vector<std::pair<tk::SpriteId, int>> next;
  if (auto it = kPicturesAhead.find(shownScreen_); it != kPicturesAhead.end())
    for (const PictureAhead& p : it->second)
      if (tk::SpriteId id = gameAssets().findSprite(p.sprite); id != tk::kNoSprite)
        next.emplace_back(id, p.frame(g));
  canvas->screenChanged(next);
}

bool WindowGame::advertShown() const { return ads_->shown(); }

bool WindowGame::pump() {
  turnStart_ = Clock::now();
  return window_->pump(game().input());
}

WindowGame::Clock::time_point WindowGame::advance(Clock::time_point now) {
  const auto frameTime = std::chrono::microseconds(1000000 / tk::kFrameRate);
  tk::Game& g = game();
  int ran = 0;
  // What the screen under an advert drew is not let go for being unseen meanwhile.
  if (auto* canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&window_->canvas()))
    canvas->standStill(ads_->shown());
  while (now >= next_ && ran < 4) {
    // The game stands still under an advert, as a phone app does; the advert counts on.
    if (ads_->shown()) {
      ads_->tick();
    } else {
      g.frame();
      if (g.roomName() != shownScreen_) screenShown();
    }
    session_->flushNetLog();
    next_ += frameTime;
    ++ran;
  }
  if (now >= next_) next_ = now + frameTime;  // far behind (a stall): do not race to catch up
  if (ran) {
    // The advert covers the whole layout: under it a fresh black picture, with no view offset,
    // so that it lands in layout units and the letterbox bars stay black.
    if (ads_->shown()) {
      window_->canvas().beginFrame(0, 0);
      window_->canvas().endFrame();
    }
    Clock::time_point drawn = window_->present();
    if (frameLog_) {
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      std::fprintf(
          frameLog_, "%lld %lld %s\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec,
          (long long)std::chrono::duration_cast<std::chrono::microseconds>(drawn - turnStart_)
              .count(),
          g.roomName().c_str());
    }
    if (holdingWrites_) {
      holdingWrites_ = false;
      if (!session_->storage().releaseWrites())
        g.error("Quelm Save: cannot write the save of the start; the previous save is kept");
    }
  }
  return next_;
}

}  // namespace tronkel
