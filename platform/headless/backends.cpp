// SPDX-License-Identifier: MIT
#include "platform/headless/backends.h"

#include <algorithm>

namespace tk {

// --- audio ------------------------------------------------------------------------------

void NullAudio::record(Call c) {
  // Counted apart from the log, so playCount still includes plays whose entries have since been
  // dropped from calls_. It has to read c before the move below.
  if (c.op == "play") ++plays_[c.sound];
  if (calls_.size() >= kKeptCalls) calls_.pop_front();
  calls_.push_back(std::move(c));
  // Counts dropped calls too, and clear() leaves it alone, so a mark taken earlier by playedSince
  // stays comparable.
  ++callsMade_;
}
void NullAudio::play(SoundId s, bool loop) {
  record({"play", s, loop});
  // Only a looping play gets a state entry, so isPlaying stays false for a sound played once.
  if (loop) sounds_[s] = State::Playing;
}
void NullAudio::stop(SoundId s) {
  record({"stop", s, false});
  sounds_.erase(s);
}
void NullAudio::pause(SoundId s) {
  record({"pause", s, false});
  auto it = sounds_.find(s);
  // Without an entry the request is logged but no state is created, so a later resume has nothing
  // to set playing.
  if (it != sounds_.end()) it->second = State::Paused;
}
void NullAudio::resume(SoundId s) {
  record({"resume", s, false});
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
  record({"pause_all", kNoSound, false});
  for (auto& [s, st] : sounds_) st = State::Paused;
}
void NullAudio::resumeAll() {
  record({"resume_all", kNoSound, false});
  for (auto& [s, st] : sounds_) st = State::Playing;
}
void NullAudio::stopAll() {
  record({"stop_all", kNoSound, false});
  sounds_.clear();
}
void NullAudio::setVolume(int musicPercent, int effectsPercent) {
  record({"volume", kNoSound, false});
  // Out-of-range levels are pulled to the nearest end: 150 becomes 100 and -5 becomes 0. The
  // logged call doesn't carry the levels.
  music_ = std::clamp(musicPercent, 0, 100);
  effects_ = std::clamp(effectsPercent, 0, 100);
}
int NullAudio::playCount(SoundId s) const {
  auto it = plays_.find(s);
  return it == plays_.end() ? 0 : it->second;
}
std::vector<SoundId> NullAudio::playedSince(uint64_t& mark) const {
  // The min keeps a mark ahead of the count from wrapping the unsigned subtraction. With 5000
  // calls made, 4096 kept and a mark of 4990, since is 10 and first is 4086; a mark of 100 gives
  // 4900, capped to 4096, so reading starts at 0.
  uint64_t since = callsMade_ - std::min(mark, callsMade_);
  size_t first = calls_.size() - size_t(std::min<uint64_t>(since, calls_.size()));
  std::vector<SoundId> played;
  for (size_t i = first; i < calls_.size(); ++i)
    if (calls_[i].op == "play") played.push_back(calls_[i].sound);
  mark = callsMade_;
  return played;
}

// --- dialogs ----------------------------------------------------------------------------

int ScriptedDialogs::textInput(const std::string& prompt, const std::string& defaultText) {
  prompt_ = prompt;
  default_ = defaultText;
  // A new dialog takes the place of one still open, whose id then can't be answered any more.
  pending_ = nextId_++;
  return pending_;
}

int ScriptedDialogs::message(const std::string& text) {
  messages_.push_back(text);
  // Takes its id from the same counter as textInput but leaves pending_ alone, so a message never
  // counts as open and posts no reply.
  return nextId_++;
}

bool ScriptedDialogs::confirm(const std::string& text) {
  if (pending_ < 0) return false;
  AsyncEvent ev = AsyncEvent::dialog(pending_, 1, text);
  // Cleared before posting, so whatever post_ runs already sees the dialog closed and may open
  // another without it being wiped here.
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
  if (requests_.size() >= kKeptRequests) requests_.pop_front();
  requests_.push_back({h, url, body});
  return h;
}

void FakeHttp::answer(int handle, int status, const std::string& text) {
  // A request already dropped from the list has nothing to mark, yet its reply is still posted.
  for (auto& r : requests_)
    if (r.handle == handle) r.answered = true;
  post_(AsyncEvent::http(handle, status, text));
}

// --- ads --------------------------------------------------------------------------------

void ScriptedAds::record(std::string call) {
  if (calls_.size() >= kKeptCalls) calls_.pop_front();
  calls_.push_back(std::move(call));
}

void ScriptedAds::setFill(bool ready) {
  fill_ = ready;
  if (!ready || !backoff_.waiting()) return;
  // Asked before reset(), because the answer decides whether a load starts afterwards. fill_ is
  // already true by then, so that load takes the countdown branch.
  bool pending = backoff_.pending();
  backoff_.reset();
  if (pending) startRewardedLoad();
}

void ScriptedAds::init(const std::string& interstitialUnit, const std::string& appId) {
  initialised_ = true;
  record("init " + interstitialUnit + " " + appId);
}

void ScriptedAds::loadInterstitial() {
  record("load_interstitial");
  // Fill is checked at the request only. Asking again during a countdown starts the 30 frames
  // over.
  if (fill_ && !interstitialReady_) interstitialIn_ = kLoadFrames;
}

void ScriptedAds::showInterstitial() {
  record("show_interstitial");
  if (!interstitialReady_) return;
  interstitialReady_ = false;
  ++interstitialsShown_;
}

void ScriptedAds::loadRewarded(const std::string& unit) {
  record("load_rewarded " + unit);
  if (rewardedReady_) return;
  // When the backoff refuses, nothing starts here; tick() or setFill(true) can start the load
  // later.
  if (backoff_.mayLoad()) startRewardedLoad();
}

void ScriptedAds::startRewardedLoad() {
  if (rewardedReady_) return;
  if (fill_) {
    rewardedIn_ = kLoadFrames;
  } else {
    backoff_.failed();
    // A failure is posted at once, with no countdown, after the backoff has been told.
    post_(AsyncEvent::ads("load_failed", 0, 3));
  }
}

void ScriptedAds::showRewarded() {
  record("show_rewarded");
  // A second show during a running video is logged and otherwise ignored, even if another ad has
  // become ready meanwhile.
  if (!rewardedReady_ || videoEndsIn_ >= 0) return;
  rewardedReady_ = false;
  ++rewardedShown_;
  post_(AsyncEvent::ads("opened"));
  post_(AsyncEvent::ads("started"));
  videoEndsIn_ = kVideoFrames;
}

void ScriptedAds::tick() {
  // Runs before the countdowns, so a load started here loses its first frame in this same tick: 30
  // is already 29 when tick() returns.
  if (backoff_.tick()) startRewardedLoad();
  // Idle is -1, and the test for > 0 comes first so that an idle countdown is never decremented.
  if (interstitialIn_ > 0 && --interstitialIn_ == 0) {
    interstitialIn_ = -1;
    interstitialReady_ = true;
  }
  if (rewardedIn_ > 0 && --rewardedIn_ == 0) {
    rewardedIn_ = -1;
    rewardedReady_ = true;
    backoff_.succeeded();
    post_(AsyncEvent::ads("loaded"));
  }
  if (videoEndsIn_ > 0 && --videoEndsIn_ == 0) {
    videoEndsIn_ = -1;
    // The reward event goes out before the closing one; with watch_ false only "closed" is posted.
    if (watch_) post_(AsyncEvent::ads("watched", 1));
    post_(AsyncEvent::ads("closed"));
  }
}

// --- phone ------------------------------------------------------------------------------

void RecordedPhone::record(std::string call) {
  if (calls_.size() >= kKeptCalls) calls_.pop_front();
  calls_.push_back(std::move(call));
}

bool RecordedPhone::canShare(const std::string& package, const std::string& mimeType) {
  record("can_share " + package + " " + mimeType);
  // Looked up with find, so asking about an unlisted package answers false without adding it to
  // the map.
  auto it = installed_.find(package);
  return it != installed_.end() && it->second;
}

void RecordedPhone::share(const std::string& package, const std::string& text,
                          const std::string& chooserTitle) {
  record("share " + package + " [" + chooserTitle + "] " + text);
}

}  // namespace tk
