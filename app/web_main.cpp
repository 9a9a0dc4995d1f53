// SPDX-License-Identifier: MIT
// The game in a browser tab: the page's canvas, touch and mouse, Web Audio, the save file in
// IndexedDB and the score server through fetch. The browser runs the loop: one call per
// animation frame, with the logic at a fixed 60 frames a second as in a desktop window.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/runs.h"
#include "app/session.h"
#include "app/window_game.h"
#include "platform/i18n.h"
#include "platform/web/idb_storage.h"
#include "platform/web/page.h"
#include "platform/web/web_phone.h"

namespace {

// Where the save file lives in the page's file system, on IndexedDB.
constexpr const char* kDataDir = "/tronkel";
// The site's own settings, which the page copies here from settings.json beside it.
constexpr const char* kSettingsFile = "/settings.json";

std::unique_ptr<tronkel::WindowGame> game;

// The browser's preferred languages, best first, joined by commas.
EM_JS(void, tronkel_browser_languages, (char* out, int size), {
  var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                               : [navigator.language || ""];
  stringToUTF8(list.join(","), out, size);
});

std::string browserLanguage() {
  char joined[512] = {0};
  tronkel_browser_languages(joined, sizeof joined);
  std::vector<std::string> list;
  for (const char* p = joined; *p;) {
    const char* comma = std::strchr(p, ',');
    size_t n = comma ? size_t(comma - p) : std::strlen(p);
    list.emplace_back(p, n);
    p += n + (comma ? 1 : 0);
  }
  return tk::languageOfList(list);
}

// The page says so in place of the game.
void fail() { EM_ASM(if (Module.tronkelFailed) Module.tronkelFailed();); }

void stop(int code) {
  emscripten_cancel_main_loop();
  game.reset();
  std::fprintf(stderr, "tronkel: stopped (%d)\n", code);
  fail();
}

void turn() {
  try {
    game->pump();  // a page is not closed from inside; the tab just goes
    game->advance(tronkel::WindowGame::Clock::now());
  } catch (const std::exception& e) {
    stop(tronkel::reportRunError(e));
  }
}

void begin(bool stored) {
  if (!stored) std::fprintf(stderr, "tronkel: the save file may not outlast this visit\n");
  tronkel::Options o;
  tronkel::SessionOptions so;
  so.realHttp = true;
  so.seed = std::random_device{}();
  so.dataDir = kDataDir;
  so.sync = false;
  std::string error;
  std::error_code ec;
  if (std::filesystem::exists(kSettingsFile, ec) && !so.settings.loadFile(kSettingsFile, error))
    std::fprintf(stderr, "tronkel: settings.json: %s; using the built-in settings\n",
                 error.c_str());
  tronkel::startLanguage(so.settings, browserLanguage());
  int code = 0;
  game = tronkel::WindowGame::open(o, std::move(so), code);
  if (!game) return fail();
  game->useStorage(std::make_unique<tk::IdbStorage>(kDataDir));
  game->usePhone(std::make_unique<tk::WebPhone>(game->game().settings()));
  try {
    game->start();
  } catch (const std::exception& e) {
    return stop(tronkel::reportRunError(e));
  }
  EM_ASM(if (Module.tronkelStarted) Module.tronkelStarted(););
  emscripten_set_main_loop(turn, 0, false);
}

}  // namespace

// What the page (and its tests) may ask of the running game: the screen, the frame and the
// globals as the headless dump gives them, and where a kind stands on the layout.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_web_state() {
  static std::string text;
  if (!game) return "{}";
  nlohmann::json j;
  game->game().dump(j);
  j["language"] = tk::language();  // for the page's test
  text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// The page is out of sight (a hidden tab, a locked phone, another app) or held upright: a run
// that is going pauses as on Back, at once, and nothing runs until the page is back; then the
// game goes on from where it stood, catching up no frames.
extern "C" EMSCRIPTEN_KEEPALIVE void tronkel_web_away(int away) {
  if (!game) return;
  const auto now = tronkel::WindowGame::Clock::now();
  if (!away) {
    game->resync(now);
    emscripten_resume_main_loop();
    return;
  }
  tk::Game& g = game->game();
  if (!game->advertShown() && g.firstByName("control_pausa") && !g.firstByName("sys_pausa")) {
    tronkel_web_back();
    try {
      game->pump();
      game->resync(now);
      game->advance(now);  // the one frame in which Back pauses the run
    } catch (const std::exception& e) {
      return stop(tronkel::reportRunError(e));
    }
  }
  emscripten_pause_main_loop();
}

// The screen on show, for the page's own buttons.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_web_room() {
  static std::string text;
  text = game ? game->game().room().name : "";
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_web_where(const char* kind) {
  static std::string text;
  tk::Entity* e = game && kind ? game->game().firstByName(kind) : nullptr;
  if (!e) return "";
  tk::Box b = e->box();
  tk::Game& g = game->game();
  text = nlohmann::json{b.centreX() - g.viewX(), b.centreY() - g.viewY()}.dump();
  return text.c_str();
}

int main() {
  tk::IdbStorage::mount(kDataDir, begin);
  return 0;  // the page keeps the game going
}
