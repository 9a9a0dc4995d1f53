// SPDX-License-Identifier: MIT
#pragma once
// Headless and test backends: they record what the game asked for and answer as a script or a
// test says, counted in frames so that seeded runs repeat.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/async.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/phone.h"

namespace tk {

using PostFn = std::function<void(AsyncEvent)>;

class NullAudio : public Audio {
 public:
  struct Call {
    std::string op;
    SoundId sound;
    bool loop;
  };
  void play(SoundId s, bool loop) override;
  void stop(SoundId s) override;
  void pause(SoundId s) override;
  void resume(SoundId s) override;
  bool isPlaying(SoundId s) const override;
  bool isPaused(SoundId s) const override;
  void pauseAll() override;
  void resumeAll() override;
  void stopAll() override;
  void setVolume(int musicPercent, int effectsPercent) override;
  int musicVolume() const { return music_; }
  int effectsVolume() const { return effects_; }

  // The latest calls only (kKeptCalls): a long run must not grow without end.
  const std::deque<Call>& calls() const { return calls_; }
  static constexpr size_t kKeptCalls = 4096;
  int playCount(SoundId s) const;
  // The sounds played since the mark (a count of calls), oldest first, as far as they are still
  // kept; the mark moves to now.
  std::vector<SoundId> playedSince(uint64_t& mark) const;
  void clear() {
    calls_.clear();
    plays_.clear();
  }

 private:
  enum class State { Playing, Paused };
  void record(Call c);
  std::map<SoundId, State> sounds_;  // looping sounds stay until stopped; a one-shot too
  std::deque<Call> calls_;
  uint64_t callsMade_ = 0;
  std::map<SoundId, int> plays_;
  int music_ = 100, effects_ = 100;
};

// Scripted dialogs: a text-input dialog stays open until the script (or a test) answers it.
class ScriptedDialogs : public Dialogs {
 public:
  explicit ScriptedDialogs(PostFn post) : post_(std::move(post)) {}
  int textInput(const std::string& prompt, const std::string& defaultText) override;
  int message(const std::string& text) override;
  bool open() const override { return pending_ >= 0; }

  // Answers the open text-input dialog; false when none is open.
  bool confirm(const std::string& text);
  bool cancel();
  const std::vector<std::string>& messages() const override { return messages_; }
  const std::string& lastPrompt() const { return prompt_; }
  const std::string& lastDefault() const { return default_; }
  int requests() const { return nextId_ - 1; }

 private:
  PostFn post_;
  int nextId_ = 1;
  int pending_ = -1;
  std::string prompt_, default_;
  std::vector<std::string> messages_;
};

// A stand-in HTTP client that answers nothing by itself: tests read the requests and answer.
class FakeHttp : public Http {
 public:
  struct Request {
    int handle;
    std::string url, body;
    bool answered = false;
  };
  explicit FakeHttp(PostFn post) : post_(std::move(post)) {}
  int post(const std::string& url, const std::string& body) override;
  // The latest requests only (kKeptRequests): a panel that asks every second for hours must not
  // grow the stand-in without end.
  std::deque<Request>& requests() { return requests_; }
  static constexpr size_t kKeptRequests = 4096;
  // Delivers a reply to a request (status 0 means the server answered).
  void answer(int handle, int status, const std::string& text);

 private:
  PostFn post_;
  int nextHandle_ = 1;
  std::deque<Request> requests_;
};

// Scripted advertising: loads become ready after a few frames while the script says "ads ready";
// a shown rewarded video ends after a few frames as the script says ("video watch" or "close").
class ScriptedAds : public Ads {
 public:
  static constexpr int kLoadFrames = 30;   // a load is ready half a second later
  static constexpr int kVideoFrames = 60;  // a video plays a second

  explicit ScriptedAds(PostFn post) : post_(std::move(post)) {}
  void init(const std::string& interstitialUnit, const std::string& appId) override;
  void loadInterstitial() override;
  bool interstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override;
  void loadRewarded(const std::string& unit) override;
  bool rewardedReady() const override { return rewardedReady_; }
  void showRewarded() override;
  void tick() override;

  // "ads ready" / "ads none". Loads that succeed from now on need no waiting after earlier
  // failures: a load that waits starts at once.
  void setFill(bool ready);
  void setWatch(bool watch) { watch_ = watch; }  // "video watch" / "video close"
  bool initialised() const { return initialised_; }
  // The latest calls only (kKeptCalls): a long run must not grow without end.
  const std::deque<std::string>& calls() const { return calls_; }
  static constexpr size_t kKeptCalls = 512;
  int interstitialsShown() const { return interstitialsShown_; }
  int rewardedShown() const { return rewardedShown_; }

 private:
  PostFn post_;
  bool initialised_ = false, fill_ = false, watch_ = true;
  bool interstitialReady_ = false, rewardedReady_ = false;
  int interstitialIn_ = -1, rewardedIn_ = -1, videoEndsIn_ = -1;
  int interstitialsShown_ = 0, rewardedShown_ = 0;
  LoadBackoff backoff_;
  std::deque<std::string> calls_;
  void record(std::string call);
  void startRewardedLoad();
};

class RecordedPhone : public Phone {
 public:
  explicit RecordedPhone(std::map<std::string, bool> installed)
      : installed_(std::move(installed)) {}
  bool canShare(const std::string& package, const std::string& mimeType) override;
  void share(const std::string& package, const std::string& text,
             const std::string& chooserTitle) override;
  void openUrl(const std::string& url) override { record("open " + url); }
  void requestRating() override { record("rate"); }
  void setInstalled(const std::string& package, bool yes) { installed_[package] = yes; }
  // The latest calls only (kKeptCalls): a long run must not grow without end.
  const std::deque<std::string>& calls() const { return calls_; }
  static constexpr size_t kKeptCalls = 512;

 private:
  void record(std::string call);
  std::map<std::string, bool> installed_;
  std::deque<std::string> calls_;
};

}  // namespace tk
