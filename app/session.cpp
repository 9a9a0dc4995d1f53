#include "app/session.h"

#include "app/rooms.h"
#include "art/art.h"
#include "platform/sdl/fonts.h"

namespace tronkel {

const tk::Assets& gameAssets() {
  static const tk::Assets assets = [] {
    tk::Assets a;
    art::buildAssets(a);
    return a;
  }();
  return assets;
}

Session::Session(SessionOptions o) {
  const tk::Assets& assets = gameAssets();
  if (o.measureFonts) {
    auto fonts = std::make_unique<tk::sdl::Fonts>(assets, TRONKEL_FONT_DIR);
    std::string error;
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
}

Session::~Session() {
  game_.reset();  // entities may still hold on to backends while they go
}

void Session::start(const std::string& room) { game_->start(room); }

}  // namespace tronkel
