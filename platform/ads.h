// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tk {

// The advertising service. Rewarded-video events (opened, started, watched with its amount,
// closed, loaded, load_failed with its code) arrive as AsyncEvents of kind Ads.
class Ads {
 public:
  virtual ~Ads() = default;
  virtual void init(const std::string& interstitialUnit, const std::string& appId) = 0;
  virtual void loadInterstitial() = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual void loadRewarded(const std::string& unit) = 0;
  virtual bool rewardedReady() const = 0;
  virtual void showRewarded() = 0;
  // Called once a frame so that simulated services can move on.
  virtual void tick() {}
};

// How long a backend waits before the load after a failed one: a second, doubling with every
// failure in a row up to a minute, counted in ticks (60 a second). A load asked for while it
// waits is started when the wait is over; a load that succeeds ends the waiting.
class LoadBackoff {
 public:
  static constexpr int kFirstWait = 60;
  static constexpr int kLongestWait = 60 * 60;

  // True when a load may start now; otherwise it is remembered for the end of the wait.
  bool mayLoad() {
    if (wait_ <= 0) return true;
    pending_ = true;
    return false;
  }
  void failed() {
    wait_ = next_;
    next_ = next_ * 2 > kLongestWait ? kLongestWait : next_ * 2;
  }
  void succeeded() { reset(); }
  void reset() {
    wait_ = 0;
    next_ = kFirstWait;
    pending_ = false;
  }
  // Moves the wait on one tick; true when a remembered load is due now.
  bool tick() {
    if (wait_ <= 0 || --wait_ > 0 || !pending_) return false;
    pending_ = false;
    return true;
  }
  bool waiting() const { return wait_ > 0; }
  bool pending() const { return pending_; }
  int wait() const { return wait_; }

 private:
  int wait_ = 0;
  int next_ = kFirstWait;
  bool pending_ = false;
};

}  // namespace tk
