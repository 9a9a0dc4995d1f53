// SPDX-License-Identifier: MIT
// The headless command: the same game without a window or sound, driven by an input script.

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/runs.h"
#include "app/session.h"
#include "core/inicio_variables.h"
#include "core/save_store.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/headless/script.h"
#include "platform/picture_cache.h"
#include "platform/quote.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"

namespace tronkel {

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "tronkel: %s\n", message.c_str());
  return 2;
}

// The state as the dump prints it; `soundMark` counts the sounds already reported.
std::string stateJson(Session& s, uint64_t& soundMark) {
  nlohmann::json j;
  s.game().dump(j);
  j["messages"] = s.dialogs().messages();
  nlohmann::json sounds = nlohmann::json::array();
  const tk::Assets& a = s.game().assets();
  for (tk::SoundId id : s.audio().playedSince(soundMark))
    sounds.push_back(id >= 0 && id < a.soundCount() ? a.soundDef(id).name : "?");
  j["sounds"] = sounds;
  if (s.dialogs().open())
    j["dialog"] = {{"prompt", s.dialogs().lastPrompt()}, {"text", s.dialogs().lastDefault()}};
  else
    j["dialog"] = nullptr;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A fresh folder for a run that was given none; removed when the run ends.
// SIGTERM or SIGINT ends a run at the next frame, so that its scratch folder still goes.
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void askStop(int) { stopAsked = 1; }

struct ScratchDir {
  std::filesystem::path path;
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

DataFolder claimDataFolder(const std::string& dir, tk::FolderLock& lock, std::string& error) {
  tk::FileStorage probe(dir);
  if (!probe.prepare(error)) return DataFolder::Failed;
  switch (lock.acquire(dir, std::string(kSaveFile) + ".lock", error)) {
    case tk::FolderLock::Locked:
      return DataFolder::Ready;
    case tk::FolderLock::Busy:
      return DataFolder::Busy;
    default:
      return DataFolder::Failed;
  }
}

int runHeadless(const Options& o) {
  PaintersStopAtEnd paintersStop;
  SessionOptions so;
  so.realHttp = true;  // the score server for real; --realtime paces the frames for it
  if (o.seed) so.seed = *o.seed;
  std::string error;
  if (!so.settings.loadLayers(o.settingsFiles, error)) return fail(error);
  if (!checkSettingsFiles(so.settings, error)) return fail(error);
  startLanguage(so.settings, tk::localeLanguage());

  std::vector<tk::ScriptEvent> script;
  if (!o.inputFile.empty()) {
    std::string text;
    if (!tk::readTextFile(o.inputFile, tk::kMaxScriptBytes, "input script", text, error))
      return fail(error);
    if (!tk::parseScript(text, script, error)) return fail(o.inputFile + ": " + error);
  }

  ScratchDir scratch;
  if (o.dataDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tronkel-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return fail("cannot make a temporary data folder");
    scratch.path = so.dataDir = tmpl;
    // The scratch folder goes when the run ends: nothing in it has to outlive a crash, so saves
    // are not forced to the disk.
    so.sync = false;
  } else {
    so.dataDir = o.dataDir;
  }
  // One game per folder; a fresh scratch folder is nobody else's.
  tk::FolderLock lock;
  if (claimDataFolder(so.dataDir, lock, error) != DataFolder::Ready) return fail(error);

  Session s(so);
  tk::Game& g = s.game();
  fillSystemInfo(g.system());
  g.system().canQuit = true;  // the desktop's program, as in its window
  if (!o.logFile.empty() && !g.log().openFile(o.logFile))
    return fail("cannot write log file " + o.logFile);

  std::unique_ptr<tk::sdl::ShotRenderer> shots;
  if (!o.shots.empty()) {
    if (!s.fonts()) return fail("--shot needs the DejaVu fonts (fonts-dejavu-core)");
    shots = std::make_unique<tk::sdl::ShotRenderer>(gameAssets(), *s.fonts());
    // What the first shot paints is kept on disk for the next run of this build.
    gameAssets().usePictureCache(std::make_shared<tk::PictureCache>(tk::PictureCache::defaultRoot(),
                                                                    tk::PictureCache::thisBuild()));
    // A shot of the start-up screen: its pictures are made together while the run sets up.
    int64_t first = o.shots.front().frame;
    for (const auto& sh : o.shots) first = std::min(first, sh.frame);
    if (first <= kFramesInicio) prepareStartPictures();
  }

  auto frameTime = std::chrono::microseconds(1000000 / tk::kFrameRate);
  auto next = std::chrono::steady_clock::now();
  size_t ev = 0;
  uint64_t soundMark = 0;
  // The script's events of frame f; false with the line to print when one cannot apply.
  auto applyEvents = [&](int64_t f, std::string& why) {
    for (; ev < script.size() && script[ev].frame == f; ++ev) {
      const tk::ScriptEvent& e = script[ev];
      auto where = [&] {
        return o.inputFile + ": script line " + std::to_string(e.line) + " at frame " +
               std::to_string(f);
      };
      tk::Input& in = g.input();
      switch (e.kind) {
        case tk::ScriptEvent::Down:
          in.fingerDown(e.x, e.y);
          break;
        case tk::ScriptEvent::Move:
          in.fingerMove(e.x, e.y);
          break;
        case tk::ScriptEvent::Up:
          in.fingerUp();
          break;
        case tk::ScriptEvent::DownOn: {
          tk::Entity* target = g.firstByName(e.text);
          if (!target) {
            why = where() + ": no live " + tk::printable(e.text);
            return false;
          }
          tk::Box b = target->box();
          in.fingerDown(b.centreX() - g.viewX(), b.centreY() - g.viewY());
          break;
        }
        case tk::ScriptEvent::Key:
          in.keyRelease(e.code);
          break;
        case tk::ScriptEvent::ControlDown:
          in.controlDown(tk::Control(e.code));
          break;
        case tk::ScriptEvent::ControlUp:
          in.controlUp(tk::Control(e.code));
          break;
        case tk::ScriptEvent::Stick:
          in.stick(e.x, e.y);
          break;
        case tk::ScriptEvent::Dialog:
        case tk::ScriptEvent::DialogCancel:
          if (!(e.kind == tk::ScriptEvent::Dialog ? s.dialogs().confirm(e.text)
                                                  : s.dialogs().cancel())) {
            why = where() + ": no dialog is open";
            return false;
          }
          break;
        case tk::ScriptEvent::AdsReady:
        case tk::ScriptEvent::AdsNone:
          s.ads().setFill(e.kind == tk::ScriptEvent::AdsReady);
          break;
        case tk::ScriptEvent::VideoWatch:
        case tk::ScriptEvent::VideoClose:
          s.ads().setWatch(e.kind == tk::ScriptEvent::VideoWatch);
          break;
        case tk::ScriptEvent::Dump:
          std::printf("%s\n", stateJson(s, soundMark).c_str());
          std::fflush(stdout);
          break;
      }
    }
    return true;
  };
  try {
    // Frame 0 is before start-up: "0 ads ready" is there for the adverts that start-up loads.
    if (!applyEvents(0, error)) return fail(error);
    s.start();
    stopAsked = 0;
    std::signal(SIGTERM, askStop);
    std::signal(SIGINT, askStop);
    for (int64_t f = 1; f <= o.frames; ++f) {
      if (stopAsked) return fail("stopped by a signal at frame " + std::to_string(f));
      if (!applyEvents(f, error)) return fail(error);
      const Shot* shot = nullptr;
      for (const auto& sh : o.shots)
        if (sh.frame == f) shot = &sh;
      // The shared text settings go over with the drawing and come back with it, so the shot's
      // frame and the frames after it draw as they would have on one canvas.
      if (shot) {
        shots->canvas().text() = s.canvas().text();
        g.backends().canvas = &shots->canvas();
      }
      g.frame();
      s.flushNetLog();
      bool quit = g.quitting();
      if (shot) {
        s.canvas().text() = shots->canvas().text();
        g.backends().canvas = &s.canvas();
        gameAssets().storePictures(false);
        if (!shots->savePng(shot->file, error)) return fail(error);
      }
      if (quit) break;  // the player said Sí: the run ends here, as a window closes
      if (o.realtime) {
        next += frameTime;
        std::this_thread::sleep_until(next);
      }
    }
  } catch (const std::exception& e) {
    return reportRunError(e);
  }
  if (!o.stateFile.empty()) {
    std::ofstream out(o.stateFile, std::ios::binary);
    out << stateJson(s, soundMark) << "\n";
    if (!out) return fail("cannot write state file " + o.stateFile);
  }
  return 0;
}

}  // namespace tronkel
