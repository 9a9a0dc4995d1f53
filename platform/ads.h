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

}  // namespace tk
