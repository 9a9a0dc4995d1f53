// SPDX-License-Identifier: MIT
#include "platform/sim/sim_ads.h"
#include "platform/i18n.h"

#include <string>
#include <utility>

#include "platform/canvas.h"

namespace tk {

namespace {
// Plays the part of an advert service with tick counters alone. A load sets a counter, tick() runs
// it down to ready, and a show call uses up the ready advert and starts the countdown of the
// overlay. An advert ends in finish(), reached from tick() when its time is up or from the close
// button and the back keys before that. Rewarded videos report their steps through post_, while
// interstitials post nothing and are followed by asking interstitialReady().
constexpr Color kBackground{18, 22, 34};
constexpr Color kPanel{38, 46, 70};
constexpr Color kAccent{250, 196, 52};
constexpr Color kDim{150, 160, 185};

// Rounds up, so the countdown shows 1 until the last tick: at 60 ticks a second, 180 and 121 ticks
// both give 3, and 120 gives 2.
int secondsLeft(int ticks) { return (ticks + kFrameRate - 1) / kFrameRate; }
}  // namespace

SimAds::SimAds(PostFn post, FontId titleFont, FontId textFont)
    : post_(std::move(post)), titleFont_(titleFont), textFont_(textFont) {}

void SimAds::init(const std::string& interstitialUnit, const std::string& appId) {
  interstitialUnit_ = interstitialUnit;
  appId_ = appId;
}

// A load of a kind that is already ready, or already on its way, changes nothing.
void SimAds::loadInterstitial() {
  if (!interstitialReady_ && interstitialIn_ < 0) interstitialIn_ = kLoadTicks;
}

void SimAds::loadRewarded(const std::string& unit) {
  // A repeated call also leaves the unit of the first load in place.
  if (rewardedReady_ || rewardedIn_ >= 0) return;
  rewardedUnit_ = unit;
  rewardedIn_ = kLoadTicks;
}

void SimAds::showInterstitial() {
  // One advert at a time: while one is up the call does nothing and the ready advert is kept for
  // later.
  if (!interstitialReady_ || shown()) return;
  interstitialReady_ = false;
  showing_ = Showing::Interstitial;
  ticksLeft_ = kInterstitialTicks;
  closePressed_ = false;
}

void SimAds::showRewarded() {
  if (!rewardedReady_ || shown()) return;
  // Showing uses the advert up, so the next one needs a new load.
  rewardedReady_ = false;
  showing_ = Showing::Rewarded;
  ticksLeft_ = kVideoTicks;
  closePressed_ = false;
  post_(AsyncEvent::ads("opened"));
  post_(AsyncEvent::ads("started"));
}

void SimAds::tick() {
  // A counter is -1 when no load is pending and goes back to it on reaching 0; left at 0 it would
  // block the next load, which asks for a negative value.
  if (interstitialIn_ > 0 && --interstitialIn_ == 0) {
    interstitialIn_ = -1;
    interstitialReady_ = true;
  }
  if (rewardedIn_ > 0 && --rewardedIn_ == 0) {
    rewardedIn_ = -1;
    // Set before the event goes out, so a receiver that asks rewardedReady() at once gets true.
    rewardedReady_ = true;
    post_(AsyncEvent::ads("loaded"));
  }
  if (shown() && --ticksLeft_ <= 0) finish(true);
}

// The kind is noted first because the state is cleared before anything is posted: a receiver of
// the events finds shown() false and may start the next advert without it being wiped here.
void SimAds::finish(bool watchedToEnd) {
  bool video = showing_ == Showing::Rewarded;
  showing_ = Showing::None;
  ticksLeft_ = 0;
  closePressed_ = false;
  if (!video) return;  // interstitials tell the game nothing
  // A video closed early skips this and posts only "closed", so no reward is given.
  if (watchedToEnd) post_(AsyncEvent::ads("watched", kRewardAmount));
  post_(AsyncEvent::ads("closed"));
}

// The close button acts like any button: pressed on it and released on it.
void SimAds::pointerDown(double x, double y) {
  if (shown()) closePressed_ = kCloseButton.contains(x, y);
}

void SimAds::pointerUp(double x, double y) {
  bool close = closePressed_ && kCloseButton.contains(x, y);
  // Cleared wherever the release lands, so a press that slides off the button is forgotten.
  closePressed_ = false;
  if (shown() && close) finish(false);
}

// Back closes an advert early, as it does on a phone.
void SimAds::key(OverlayKey k) {
  if (shown() && (k == OverlayKey::Escape || k == OverlayKey::Backspace)) finish(false);
}

void SimAds::draw(Canvas& c) {
  if (!shown()) return;
  // Kept and put back at the end, so the text settings changed for the advert do not carry over to
  // what is drawn next.
  const TextSettings saved = c.text();
  const double cx = kDisplayWidth / 2.0, cy = kDisplayHeight / 2.0;
  const bool video = showing_ == Showing::Rewarded;
  c.setAlpha(1);

  // Opaque: nothing of the game shows through while the advert is up.
  c.setColor(kBackground);
  c.drawRect(0, 0, kDisplayWidth, kDisplayHeight);
  c.setColor(kPanel);
  c.drawRect(cx - 560, cy - 260, cx + 560, cy + 260);

  c.setHAlign(HAlign::Center);
  c.setVAlign(VAlign::Middle);
  c.setFont(titleFont_);
  c.setColor(kWhite);
  c.drawText(cx, cy - 70, _("Anuncio"));
  c.setFont(textFont_);
  c.setColor(kAccent);
  const int seconds = secondsLeft(ticksLeft_);
  c.drawText(cx, cy + 80,
             tk::fill(video ? _("Recompensa en {segundos}") : _("Se cierra en {segundos}"),
                      {{"segundos", std::to_string(seconds)}}));

  // How much is left, as a bar along the panel's foot.
  const int total = video ? kVideoTicks : kInterstitialTicks;
  // The share already played, from 0 to 1; the cast avoids whole-number division. A video with 75
  // of 300 ticks left gives 0.75, so 750 of the bar's 1000 pixels are filled.
  const double played = double(total - ticksLeft_) / total;
  c.setColor(kDim);
  c.drawRect(cx - 500, cy + 190, cx + 500, cy + 210);
  c.setColor(kAccent);
  c.drawRect(cx - 500, cy + 190, cx - 500 + 1000 * played, cy + 210);

  const Box& b = kCloseButton;
  c.setColor(closePressed_ ? kAccent : kDim);
  // The smaller circle drawn over this one leaves a ring 6 pixels wide, which with the X takes the
  // accent colour while the button is held.
  c.drawCircle(b.centreX(), b.centreY(), 56);
  c.setColor(kBackground);
  c.drawCircle(b.centreX(), b.centreY(), 50);
  c.setColor(closePressed_ ? kAccent : kWhite);
  c.drawText(b.centreX(), b.centreY(), "X");

  c.text() = saved;
}

}  // namespace tk
