// SPDX-License-Identifier: MIT
#include "app/session.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/rooms.h"
#include "art/art.h"
#include "core/inicio_variables.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/fetch_http.h"
#else
#include "platform/net/curl_http.h"
#endif
#include "platform/sdl/fonts.h"

namespace tronkel {

// Puts a playable game together: the shared assets, the language, the backends and the rooms. A
// Session owns the backends and lends the game raw pointers to them, so tear-down follows a fixed
// order. Events from the fakes and from the real client come back through the game's own queue.
// The assets are built on first use and shared by the sessions after that, while the language is
// set apart from any Session, by startLanguage.
const tk::Assets& gameAssets() {
  static const tk::Assets& assets = *[] {
    static tk::Assets a;
    art::buildAssets(a);
    return &a;
  }();
  return assets;
}

void prepareStartPictures() {
  const tk::Assets& assets = gameAssets();
  std::vector<tk::SpriteId> ids;
  for (const char* name : kPicturesInicio)
    if (tk::SpriteId id = assets.findSprite(name); id != tk::kNoSprite) ids.push_back(id);
  assets.prepare(ids);
}

// Writes only the parts it recognises: es_MX.UTF-8 gives es and MX, es_419 gives es and leaves
// region alone, and spa_MX gives nothing because a third letter follows.
void localeParts(const char* name, std::string& language, std::string& region) {
  if (!name) return;
  auto letters = [](const char* p, size_t n, bool upper) {
    for (size_t i = 0; i < n; ++i)
      if (!(upper ? std::isupper(static_cast<unsigned char>(p[i]))
                  : std::islower(static_cast<unsigned char>(p[i]))))
        return false;
    return true;
  };
  // language[_REGION][.codeset][@modifier], the language two lower-case letters.
  size_t n = std::strlen(name);
  if (n < 2 || !letters(name, 2, false) || (n > 2 && std::isalpha(name[2]))) return;
  language.assign(name, 2);
  if (n >= 5 && name[2] == '_' && letters(name + 3, 2, true) &&
      (n == 5 || !std::isalpha(static_cast<unsigned char>(name[5]))))
    region.assign(name + 3, 2);
}

std::string localeFolder() {
#ifdef __EMSCRIPTEN__
  return "/locale";
#else
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link names the running program wherever it was started from. For /usr/bin/tronkel the loop
  // tries /usr/bin/locale, then /usr/share/locale; if the link cannot be read, the built-in folder
  // is used.
  fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (!ec)
    for (const fs::path& p : {program / "locale", program.parent_path() / "share" / "locale"})
      if (fs::is_regular_file(p / "en" / "LC_MESSAGES" / "tronkel.mo", ec)) return p.string();
  return TRONKEL_LOCALE_DIR;
#endif
}

void startLanguage(const tk::Settings& settings, const std::string& system) {
  tk::startTranslations(localeFolder());
  // Set before chooseLanguage, which is passed only the setting and so has no other way here to
  // learn the system's language.
  tk::setSystemLanguage(system);
  tk::setLanguage(tk::chooseLanguage({settings.language}));
}

void fillSystemInfo(tk::SystemInfo& info) {
  info.osType = 6;  // a desktop Linux
  info.deviceType = 0;
  // Without LANG the pointer is null and both fields keep what they held.
  localeParts(std::getenv("LANG"), info.language, info.region);
  utsname u{};
  if (uname(&u) == 0) info.osVersion = u.release;
  info.displayWidth = tk::kDisplayWidth;
  info.build = TRONKEL_VERSION;
}

Session::Session(SessionOptions o) {
  const tk::Assets& assets = gameAssets();
  if (o.measureFonts) {
    auto fonts = std::make_unique<tk::sdl::Fonts>(assets, TRONKEL_FONT_DIR);
    std::string error;
    // A failed load is no error for the session: fonts_ stays null and the canvas is built without
    // fonts.
    if (fonts->load(error)) fonts_ = std::move(fonts);
  }
  canvas_ = std::make_unique<tk::RecordingCanvas>(assets, fonts_.get());
  audio_ = std::make_unique<tk::NullAudio>();
  storage_ = std::make_unique<tk::FileStorage>(o.dataDir, o.sync);
  // The replies of these backends go through the game's queue, which exists once game_ does.
  auto post = [this](tk::AsyncEvent e) { game_->post(std::move(e)); };
  http_ = std::make_unique<tk::FakeHttp>(post);
  dialogs_ = std::make_unique<tk::ScriptedDialogs>(post);
  ads_ = std::make_unique<tk::ScriptedAds>(post);
  phone_ = std::make_unique<tk::RecordedPhone>(o.settings.installed_apps);
  tk::Backends b;
  b.canvas = canvas_.get();
  b.audio = audio_.get();
  b.storage = storage_.get();
  b.http = http_.get();
  b.ads = ads_.get();
  b.dialogs = dialogs_.get();
  b.phone = phone_.get();
  game_ = std::make_unique<tk::Game>(assets, o.settings, b, o.seed);
  game_->setGlobals(std::make_unique<Globals>());
  registerRooms(*game_);
  // The real client needs the game's log and queue, so it comes after game_. The fake stays alive
  // beside it, to take over again in the destructor.
  if (o.realHttp) {
    tk::Game* g = game_.get();
    auto toGame = [g](tk::AsyncEvent e) { g->post(std::move(e)); };
#ifdef __EMSCRIPTEN__
    // The browser checks certificates against its own store; a CA file has no say there.
    net_ = std::make_unique<tk::FetchHttp>(toGame, &game_->log());
#else
    tk::CurlHttpOptions net;
    net.caFile = o.settings.server_ca_file;
    net.log = &game_->log();
    net_ = std::make_unique<tk::CurlHttp>(toGame, net);
#endif
    game_->backends().http = net_.get();
  }
}

// Member order alone would destroy game_ first, being declared last, while net_ could still post
// into it.
Session::~Session() {
  // The client's worker posts into the game: it stops first, and whatever the entities still
  // send on their way out goes to the fake.
  if (net_) {
    game_->backends().http = http_.get();
    net_.reset();
  }
  game_.reset();  // entities may still hold on to backends while they go
}

tk::Http& Session::httpBackend() {
  if (net_) return *net_;
  return *http_;
}

void Session::flushNetLog() {
  if (net_) net_->flushLog();
}

void Session::start(const std::string& room) { game_->start(room); }

}  // namespace tronkel
