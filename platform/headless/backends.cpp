#include "platform/headless/backends.h"

#include <algorithm>

namespace tk {

// --- audio ------------------------------------------------------------------------------

void NullAudio::play(SoundId s, bool loop) {
  calls_.push_back({"play", s, loop});
  if (loop) sounds_[s] = State::Playing;
}
void NullAudio::stop(SoundId s) {
  calls_.push_back({"stop", s, false});
  sounds_.erase(s);
}
void NullAudio::pause(SoundId s) {
  calls_.push_back({"pause", s, false});
  auto it = sounds_.find(s);
  if (it != sounds_.end()) it->second = State::Paused;
}
void NullAudio::resume(SoundId s) {
  calls_.push_back({"resume", s, false});
  auto it = sounds_.find(s);
  if (it != sounds_.end()) it->second = State::Playing;
}
bool NullAudio::isPlaying(SoundId s) const {
  auto it = sounds_.find(s);
  return it != sounds_.end() && it->second == State::Playing;
}
bool NullAudio::isPaused(SoundId s) const {
  auto it = sounds_.find(s);
  return it != sounds_.end() && it->second == State::Paused;
}
void NullAudio::pauseAll() {
  calls_.push_back({"pause_all", kNoSound, false});
  for (auto& [s, st] : sounds_) st = State::Paused;
}
void NullAudio::resumeAll() {
  calls_.push_back({"resume_all", kNoSound, false});
  for (auto& [s, st] : sounds_) st = State::Playing;
}
void NullAudio::stopAll() {
  calls_.push_back({"stop_all", kNoSound, false});
  sounds_.clear();
}
int NullAudio::playCount(SoundId s) const {
  return int(std::count_if(calls_.begin(), calls_.end(),
                           [s](const Call& c) { return c.op == "play" && c.sound == s; }));
}

// --- dialogs ----------------------------------------------------------------------------

int ScriptedDialogs::textInput(const std::string& prompt, const std::string& defaultText) {
  prompt_ = prompt;
  default_ = defaultText;
  pending_ = nextId_++;
  return pending_;
}

int ScriptedDialogs::message(const std::string& text) {
  messages_.push_back(text);
  return nextId_++;
}

bool ScriptedDialogs::confirm(const std::string& text) {
  if (pending_ < 0) return false;
  AsyncEvent ev = AsyncEvent::dialog(pending_, 1, text);
  pending_ = -1;
  post_(std::move(ev));
  return true;
}

bool ScriptedDialogs::cancel() {
  if (pending_ < 0) return false;
  AsyncEvent ev = AsyncEvent::dialog(pending_, 0, "");
  pending_ = -1;
  post_(std::move(ev));
  return true;
}

// --- http -------------------------------------------------------------------------------

int FakeHttp::post(const std::string& url, const std::string& body) {
  int h = nextHandle_++;
  requests_.push_back({h, url, body});
  return h;
}

void FakeHttp::answer(int handle, int status, const std::string& text) {
  for (auto& r : requests_)
    if (r.handle == handle) r.answered = true;
  post_(AsyncEvent::http(handle, status, text));
}

// --- ads --------------------------------------------------------------------------------

void ScriptedAds::init(const std::string& interstitialUnit, const std::string& appId) {
  initialised_ = true;
  calls_.push_back("init " + interstitialUnit + " " + appId);
}

void ScriptedAds::loadInterstitial() {
  calls_.push_back("load_interstitial");
  if (fill_ && !interstitialReady_) interstitialIn_ = kLoadFrames;
}

void ScriptedAds::showInterstitial() {
  calls_.push_back("show_interstitial");
  if (!interstitialReady_) return;
  interstitialReady_ = false;
  ++interstitialsShown_;
}

void ScriptedAds::loadRewarded(const std::string& unit) {
  calls_.push_back("load_rewarded " + unit);
  if (rewardedReady_) return;
  if (fill_)
    rewardedIn_ = kLoadFrames;
  else
    post_(AsyncEvent::ads("load_failed", 0, 3));
}

void ScriptedAds::showRewarded() {
  calls_.push_back("show_rewarded");
  if (!rewardedReady_ || videoEndsIn_ >= 0) return;
  rewardedReady_ = false;
  ++rewardedShown_;
  post_(AsyncEvent::ads("opened"));
  post_(AsyncEvent::ads("started"));
  videoEndsIn_ = kVideoFrames;
}

void ScriptedAds::tick() {
  if (interstitialIn_ > 0 && --interstitialIn_ == 0) {
    interstitialIn_ = -1;
    interstitialReady_ = true;
  }
  if (rewardedIn_ > 0 && --rewardedIn_ == 0) {
    rewardedIn_ = -1;
    rewardedReady_ = true;
    post_(AsyncEvent::ads("loaded"));
  }
  if (videoEndsIn_ > 0 && --videoEndsIn_ == 0) {
    videoEndsIn_ = -1;
    if (watch_) post_(AsyncEvent::ads("watched", 1));
    post_(AsyncEvent::ads("closed"));
  }
}

// --- phone ------------------------------------------------------------------------------

bool RecordedPhone::canShare(const std::string& package, const std::string& mimeType) {
  calls_.push_back("can_share " + package + " " + mimeType);
  auto it = installed_.find(package);
  return it != installed_.end() && it->second;
}

void RecordedPhone::share(const std::string& package, const std::string& text,
                          const std::string& chooserTitle) {
  calls_.push_back("share " + package + " [" + chooserTitle + "] " + text);
}

}  // namespace tk
