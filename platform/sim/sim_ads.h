// SPDX-License-Identifier: MIT
#pragma once
// The advertising service on the desktop, where there is no advert network: every load is
// ready a little later, and a shown advert is a full-screen overlay of the window with a
// countdown and a close button. Everything counts in tick() calls, 60 a second, so the window
// loop keeps ticking while an advert covers the game.
#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/async.h"
#include "platform/overlay.h"
#include "platform/types.h"

namespace tk {

class SimAds : public Ads, public Overlay {
 public:
  using PostFn = std::function<void(AsyncEvent)>;

  static constexpr int kLoadTicks = 120;          // a load is ready two seconds later
  static constexpr int kInterstitialTicks = 180;  // an interstitial closes itself after three
  static constexpr int kVideoTicks = 300;         // a video plays five seconds
  static constexpr double kRewardAmount = 1;
  // The close button, an X in the top right corner, large enough for a finger.
  static constexpr Box kCloseButton{1740, 20, 1900, 180};

  // titleFont draws "Anuncio", textFont the countdown and the X.
  SimAds(PostFn post, FontId titleFont, FontId textFont);

  void init(const std::string& interstitialUnit, const std::string& appId) override;
  void loadInterstitial() override;
  bool interstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override;
  void loadRewarded(const std::string& unit) override;
  bool rewardedReady() const override { return rewardedReady_; }
  void showRewarded() override;
  void tick() override;

  bool shown() const override { return showing_ != Showing::None; }
  void pointerDown(double x, double y) override;
  void pointerUp(double x, double y) override;
  void key(OverlayKey k) override;
  void draw(Canvas& c) override;

 private:
  enum class Showing { None, Interstitial, Rewarded };
  // Ends the advert on the screen; a video that played to its end grants the reward first.
  void finish(bool watchedToEnd);

  PostFn post_;
  FontId titleFont_, textFont_;
  // Kept for the service's sake; they are settings of the build and never shown or logged.
  std::string interstitialUnit_, appId_, rewardedUnit_;
  bool interstitialReady_ = false, rewardedReady_ = false;
  int interstitialIn_ = -1, rewardedIn_ = -1;  // ticks until a pending load is ready
  Showing showing_ = Showing::None;
  int ticksLeft_ = 0;  // of the advert on the screen
  bool closePressed_ = false;
};

}  // namespace tk
