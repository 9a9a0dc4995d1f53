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
#include <unordered_map>
#include <vector>

#include "app/runs.h"
#include "app/session.h"
#include "app/window_game.h"
#include "core/inicio_variables.h"
#include "platform/i18n.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/window.h"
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

// --- the painter: pictures and sounds are made in a web worker (web/painter_main.cpp, started
// by the page) and handed over here; what is drawn or played before it arrives is asked of the
// painter at once and left out meanwhile. Where the page has no painter, they are made here.
tk::sdl::SdlCanvas* canvas = nullptr;
tk::sdl::MixerAudio* mixer = nullptr;
std::unordered_map<int64_t, tk::Image> picturesComing;
std::unordered_map<int, std::vector<int16_t>> soundsComing;
int64_t pictureKey(int id, int frame) { return (int64_t(id) << 32) | uint32_t(frame); }

bool paintElsewhere(tk::SpriteId id, int frame) {
  return EM_ASM_INT(return Module.tronkelPaint ? Module.tronkelPaint(0, $0, $1) : 0;, id, frame);
}
bool synthElsewhere(tk::SoundId id) {
  return EM_ASM_INT(return Module.tronkelPaint ? Module.tronkelPaint(1, $0, 0) : 0;, id);
}

// The first frame waits for the start-up screen's pictures, which the painter makes first,
// unless there is no painter (or it failed): then they are painted here.
bool startPicturesReady() {
  const tk::Assets& a = tronkel::gameAssets();
  for (const char* name : tronkel::kPicturesInicio) {
    tk::SpriteId id = a.findSprite(name);
    if (id == tk::kNoSprite) continue;
    for (int f = 0; f < std::max(a.spriteDef(id).frames, 1); ++f)
      if (!a.has(id, f) && paintElsewhere(id, f)) return false;
  }
  return true;
}
bool running = false;  // the first frame has run

// The page says so in place of the game.
void fail() { EM_ASM(if (Module.tronkelFailed) Module.tronkelFailed();); }

void stop(int code) {
  emscripten_cancel_main_loop();
  canvas = nullptr;
  mixer = nullptr;
  game.reset();
  std::fprintf(stderr, "tronkel: stopped (%d)\n", code);
  fail();
}

void turn() {
  if (!running) {
    if (!startPicturesReady()) return;
    running = true;
    game->resync(tronkel::WindowGame::Clock::now());
    EM_ASM(if (Module.tronkelStarted) Module.tronkelStarted(););
  }
  try {
    game->pump();  // a page is not closed from inside; the tab just goes
    game->advance(tronkel::WindowGame::Clock::now());
  } catch (const std::exception& e) {
    stop(tronkel::reportRunError(e));
  }
}

void beginSound(void*);
void beginGame(void*);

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
  game = tronkel::WindowGame::open(o, std::move(so), code, /*sound=*/false);
  if (!game) return fail();
  game->useStorage(std::make_unique<tk::IdbStorage>(kDataDir));
  game->usePhone(std::make_unique<tk::WebPhone>(game->game().settings()));
  canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&game->window().canvas());
  if (canvas) canvas->paintElsewhere(paintElsewhere);
  // The sound and the first screen each in a turn of the page's loop of their own: the page
  // answers in between.
  emscripten_async_call(beginSound, nullptr, 0);
}

void beginSound(void*) {
  if (!game) return;
  game->openSound();
  mixer = dynamic_cast<tk::sdl::MixerAudio*>(game->audio());
  if (mixer) mixer->synthElsewhere(synthElsewhere);
  emscripten_async_call(beginGame, nullptr, 0);
}

void beginGame(void*) {
  if (!game) return;
  try {
    game->start();
  } catch (const std::exception& e) {
    return stop(tronkel::reportRunError(e));
  }
  EM_ASM(if (Module.tronkelReady) Module.tronkelReady(););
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

// The painter's results: room for a sprite frame's RGBA bytes (or a sound's samples), which the
// page fills, then the hand-over, checked against the name the painter gave it. The hand-over
// answers 1 when taken, 0 when not needed any more (made here meanwhile) and -1 when the result
// is not the game's (another build's painter): the page then lets the painter go.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* tronkel_web_picture_room(int id, int frame, int bytes) {
  const tk::Assets& a = tronkel::gameAssets();
  if (id < 0 || id >= a.spriteCount() || frame < 0) return nullptr;
  const tk::SpriteDef& d = a.spriteDef(id);
  if (size_t(bytes) != size_t(d.w) * size_t(d.h) * 4) return nullptr;
  tk::Image& img = picturesComing[pictureKey(id, frame)] = tk::Image(d.w, d.h);
  return img.rgba.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int tronkel_web_picture_done(int id, int frame, const char* name) {
  auto it = picturesComing.find(pictureKey(id, frame));
  if (it == picturesComing.end()) return 0;
  tk::Image img = std::move(it->second);
  picturesComing.erase(it);
  const tk::Assets& a = tronkel::gameAssets();
  if (!name || a.spriteDef(id).name != name) return -1;
  return a.adopt(id, frame, std::move(img));
}
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* tronkel_web_sound_room(int id, int samples) {
  const tk::Assets& a = tronkel::gameAssets();
  if (id < 0 || id >= a.soundCount() || samples < 0) return nullptr;
  std::vector<int16_t>& v = soundsComing[id];
  v.assign(size_t(samples), 0);
  return v.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int tronkel_web_sound_done(int id, const char* name) {
  auto it = soundsComing.find(id);
  if (it == soundsComing.end()) return 0;
  std::vector<int16_t> samples = std::move(it->second);
  soundsComing.erase(it);
  if (!name || tronkel::gameAssets().soundDef(id).name != name) return -1;
  if (!mixer) return 0;
  mixer->adoptSamples(id, samples);
  return 1;
}

// Whether the last frame drew this line of text, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int tronkel_web_said(const char* line) {
  return canvas && line && canvas->drewText(line);
}

int main() {
  tk::IdbStorage::mount(kDataDir, begin);
  return 0;  // the page keeps the game going
}
