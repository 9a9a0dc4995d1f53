// SPDX-License-Identifier: MIT
#pragma once
// A game with its backends, put together once for the window, the headless command and the
// tests alike.
#include <cstdint>
#include <memory>
#include <string>

#include "core/globals.h"
#include "platform/assets.h"
#include "platform/file_storage.h"
#include "platform/game.h"
#include "platform/headless/backends.h"
#include "platform/headless/recording_canvas.h"
#include "platform/i18n.h"
#include "platform/settings.h"

namespace tk {
class CurlHttp;
class FetchHttp;
}  // namespace tk
namespace tk::sdl {
class Fonts;
}

namespace tronkel {

// The score server's real client: libcurl on a desktop, the browser's fetch in a page.
#ifdef __EMSCRIPTEN__
using NetHttp = tk::FetchHttp;
#else
using NetHttp = tk::CurlHttp;
#endif

// Every picture, font and sound, built once per process (painting happens on demand).
const tk::Assets& gameAssets();
// Starts making the start-up screen's pictures on threads of their own (read from the disk when
// kept there), so that its first frame waits for the slowest of them, not for all in turn.
void prepareStartPictures();
// Held for the length of a run: when it goes, the painters stop and the pictures waiting for the
// disk are written, before the libraries they use close at the program's end.
struct PaintersStopAtEnd {
  PaintersStopAtEnd() = default;
  PaintersStopAtEnd(const PaintersStopAtEnd&) = delete;
  PaintersStopAtEnd& operator=(const PaintersStopAtEnd&) = delete;
  ~PaintersStopAtEnd() { gameAssets().finish(); }
};

// What the save file's device identifier is made of, read off this machine.
void fillSystemInfo(tk::SystemInfo& info);
// The language and region of a locale name such as "es_MX.UTF-8"; a name without a language
// ("C", "POSIX", none) leaves the defaults.
void localeParts(const char* name, std::string& language, std::string& region);

// Where the compiled translations are: beside the program (a build folder), under the share/ of
// its prefix (an installed game), else where the build installs them; "/locale" in a page.
std::string localeFolder();
// Opens the translations and takes the language of the system, or of the settings' `language`
// when that is not "auto"; the player's choice in the save file comes at start-up.
void startLanguage(const tk::Settings& settings, const std::string& system);

struct SessionOptions {
  std::string dataDir;  // the save folder
  tk::Settings settings = tk::Settings::defaults();
  uint64_t seed = 1;
  bool sync = true;          // fsync saves (tests turn it off for speed)
  bool measureFonts = true;  // lay text out with the real fonts when they are there
  // The score server for real (libcurl with the settings' server_ca_file, or fetch in a page)
  // in place of the fake that tests answer by hand.
  bool realHttp = false;
};

// The headless set: recording canvas, null audio, files, fake http (or the real client),
// scripted dialogs and ads, recorded phone. The window swaps in its real backends before
// starting.
class Session {
 public:
  explicit Session(SessionOptions options);
  ~Session();

  tk::Game& game() { return *game_; }
  Globals& globals() { return tronkel::globals(*game_); }
  tk::RecordingCanvas& canvas() { return *canvas_; }
  tk::NullAudio& audio() { return *audio_; }
  tk::FileStorage& storage() { return *storage_; }
  tk::FakeHttp& http() { return *http_; }    // the fake, even when the real client is in use
  tk::Http& httpBackend();                   // the one the game talks to
  NetHttp* netHttp() { return net_.get(); }  // nullptr without realHttp
  // Writes the real client's failure lines to the game's log; call between frames.
  void flushNetLog();
  tk::ScriptedDialogs& dialogs() { return *dialogs_; }
  tk::ScriptedAds& ads() { return *ads_; }
  tk::RecordedPhone& phone() { return *phone_; }
  tk::sdl::Fonts* fonts() { return fonts_.get(); }  // nullptr when the fonts are missing

  // Enters the first screen (rm_inicio); frames then run from 1.
  void start(const std::string& room = "rm_inicio");

 private:
  std::unique_ptr<tk::sdl::Fonts> fonts_;
  std::unique_ptr<tk::RecordingCanvas> canvas_;
  std::unique_ptr<tk::NullAudio> audio_;
  std::unique_ptr<tk::FileStorage> storage_;
  std::unique_ptr<tk::FakeHttp> http_;
  std::unique_ptr<NetHttp> net_;
  std::unique_ptr<tk::ScriptedDialogs> dialogs_;
  std::unique_ptr<tk::ScriptedAds> ads_;
  std::unique_ptr<tk::RecordedPhone> phone_;
  std::unique_ptr<tk::Game> game_;
};

}  // namespace tronkel
