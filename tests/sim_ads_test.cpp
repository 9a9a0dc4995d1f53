// SPDX-License-Identifier: MIT
// The desktop advertising service: loads ready after a delay, adverts as a window overlay that
// counts down in ticks, rewarded-video events in the order the game relies on.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/recording_canvas.h"
#include "platform/sim/sim_ads.h"

namespace {

using tk::SimAds;

// Public: the table of endings below drives it from outside.
class SimAdsTest : public ::testing::Test {
 public:
  // Only these calls move time on for the service, so a test can stop exactly one tick short of a
  // load or of an ending.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) ads.tick();
  }
  // Events as "type" or "type amount" for watched, in the order posted.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const tk::AsyncEvent& e : posted) {
      EXPECT_EQ(e.kind, tk::AsyncKind::Ads);
      // The cast drops the fraction, so an amount of 1 reads "watched 1" in the expected lists.
      out.push_back(e.type == "watched" ? e.type + " " + std::to_string(int(e.amount)) : e.type);
    }
    // Each take() covers only what came since the one before, so an empty result proves that
    // nothing was posted in between.
    posted.clear();
    return out;
  }
  // Clears the "loaded" event that the load posts, so that a later take() starts at "opened".
  void readyRewarded() {
    ads.loadRewarded("unidad");
    ticks(SimAds::kLoadTicks);
    posted.clear();
  }
  // Nothing to clear here: an interstitial becomes ready without posting an event.
  void readyInterstitial() {
    ads.loadInterstitial();
    ticks(SimAds::kLoadTicks);
  }
  // Both halves land on the same point because a press or a release alone on the button does not
  // close the advert.
  void tapClose() {
    const tk::Box& b = SimAds::kCloseButton;
    ads.pointerDown(b.centreX(), b.centreY());
    ads.pointerUp(b.centreX(), b.centreY());
  }
  // Draws on a new canvas each time, so the list holds just what the overlay shows at this moment,
  // in drawing order: title, countdown, "X". It is empty when no advert is up.
  std::vector<std::string> drawnTexts() {
    tk::RecordingCanvas c(assets);
    c.beginFrame(0, 0);
    ads.draw(c);
    std::vector<std::string> out;
    for (const tk::DrawOp* op : c.texts()) out.push_back(op->text);
    return out;
  }

  // The order of these members matters. The fonts are added to assets, so it comes first, and
  // posted stands before ads, whose callback writes to it, so it is built earlier and destroyed
  // later.
  tk::Assets assets;
  tk::FontId title = assets.addFont({"ftn_titulo", "DejaVuSans-Bold.ttf", 64});
  tk::FontId text = assets.addFont({"ftn_texto", "DejaVuSans-Bold.ttf", 48});
  std::vector<tk::AsyncEvent> posted;
  SimAds ads{[this](tk::AsyncEvent e) { posted.push_back(std::move(e)); }, title, text};
};

TEST_F(SimAdsTest, LoadsAreReadyAfterTheDelayAndOnlyVideosSayLoaded) {
  ads.init("intersticial", "aplicacion");
  ads.loadInterstitial();
  ads.loadRewarded("unidad");
  ticks(SimAds::kLoadTicks - 1);
  EXPECT_FALSE(ads.interstitialReady());
  EXPECT_FALSE(ads.rewardedReady());
  EXPECT_TRUE(take().empty());

  ads.loadRewarded("unidad");  // on its way already: the delay does not start again
  // The first rewarded load had one tick left. Had the repeated call started the delay again, this
  // tick would not be enough.
  ads.tick();
  EXPECT_TRUE(ads.interstitialReady());
  EXPECT_TRUE(ads.rewardedReady());
  // Both adverts became ready on this tick, yet there is one event: the interstitial's readiness
  // can only be asked for.
  EXPECT_EQ(take(), std::vector<std::string>{"loaded"});

  ads.loadRewarded("unidad");  // ready already: nothing more
  ads.loadInterstitial();
  // Twice the delay gives a load that wrongly started again time to finish and post a second
  // "loaded".
  ticks(2 * SimAds::kLoadTicks);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(ads.rewardedReady());
  EXPECT_FALSE(ads.shown());
}

TEST_F(SimAdsTest, ShowingWhatIsNotReadyDoesNothing) {
  ads.showRewarded();
  ads.showInterstitial();
  ads.loadRewarded("unidad");
  ads.showRewarded();  // loading, not ready yet
  EXPECT_FALSE(ads.shown());
  // One tick short of ready, so even "loaded" is not due yet and the empty take() covers every
  // call above.
  ticks(SimAds::kLoadTicks - 1);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(drawnTexts().empty());
}

// How an advert on the screen ends, and what the game hears of it.
struct Ending {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters and
  // digits, as GoogleTest requires.
  const char* name;
  bool video;
  // Must leave the advert on the screen, as the test checks it is still shown after them:
  // kVideoTicks - 1 is the most for a video.
  int ticksFirst;                           // ticks before the action
  std::function<void(SimAdsTest&)> action;  // the player's action, if any
  std::vector<std::string> events;          // after opened and started for a video
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Ending. Without it a
// failure prints the struct as raw bytes.
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class SimAdsEnding : public SimAdsTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(SimAdsEnding, EndsWithTheseEventsAndHides) {
  const Ending& e = GetParam();
  if (e.video) {
    readyRewarded();
    ads.showRewarded();
    // Showing uses up the loaded advert at once, so the next one needs a load of its own.
    EXPECT_FALSE(ads.rewardedReady());
  } else {
    readyInterstitial();
    ads.showInterstitial();
    EXPECT_FALSE(ads.interstitialReady());
  }
  ASSERT_TRUE(ads.shown());
  const std::vector<std::string> opening =
      e.video ? std::vector<std::string>{"opened", "started"} : std::vector<std::string>{};
  EXPECT_EQ(take(), opening);
  ticks(e.ticksFirst);
  EXPECT_TRUE(ads.shown());
  EXPECT_TRUE(take().empty());
  if (e.action) e.action(*this);
  EXPECT_FALSE(ads.shown());
  EXPECT_EQ(take(), e.events);
  ticks(SimAds::kVideoTicks);  // nothing is left running
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(drawnTexts().empty());
}

// The first two rows both stop at kVideoTicks - 1. One more tick gives "watched 1" and then
// "closed", while a tap at that point gives "closed" alone: the reward hangs on the very last
// tick.
INSTANTIATE_TEST_SUITE_P(
    Endings, SimAdsEnding,
    ::testing::Values(
        Ending{"VideoWatchedToTheEnd",
               true,
               SimAds::kVideoTicks - 1,
               [](SimAdsTest& t) { t.ticks(1); },
               {"watched 1", "closed"}},
        Ending{"VideoClosedByTheButton",
               true,
               SimAds::kVideoTicks - 1,
               [](SimAdsTest& t) { t.tapClose(); },
               {"closed"}},
        Ending{"VideoClosedByEscape",
               true,
               10,
               [](SimAdsTest& t) { t.ads.key(tk::OverlayKey::Escape); },
               {"closed"}},
        Ending{"VideoClosedByBackspace",
               true,
               10,
               [](SimAdsTest& t) { t.ads.key(tk::OverlayKey::Backspace); },
               {"closed"}},
        Ending{"InterstitialClosesItself",
               false,
               SimAds::kInterstitialTicks - 1,
               [](SimAdsTest& t) { t.ticks(1); },
               {}},
        Ending{"InterstitialClosedByTheButton", false, 0, [](SimAdsTest& t) { t.tapClose(); }, {}}),
    [](const ::testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

TEST_F(SimAdsTest, OnlyAPressAndReleaseOnTheCloseButtonCloses) {
  readyRewarded();
  ads.showRewarded();
  const tk::Box& b = SimAds::kCloseButton;
  ads.pointerDown(960, 540);  // elsewhere, then onto the button
  ads.pointerUp(b.centreX(), b.centreY());
  ads.pointerDown(b.centreX(), b.centreY());  // on the button, then dragged off it
  ads.pointerUp(960, 540);
  ads.key(tk::OverlayKey::Enter);
  EXPECT_TRUE(ads.shown());
  // No tick has run since the show, so this is the whole video, and "watched 1" below proves that
  // it ended by itself and not by one of the gestures above.
  ticks(SimAds::kVideoTicks);
  EXPECT_EQ(take(), (std::vector<std::string>{"opened", "started", "watched 1", "closed"}));
}

TEST_F(SimAdsTest, ASecondShowWhileOneIsUpDoesNothing) {
  // The interstitial goes first and stays ready while the ticks of the rewarded load run.
  readyInterstitial();
  readyRewarded();
  ads.showRewarded();
  ads.showRewarded();
  ads.showInterstitial();
  EXPECT_TRUE(ads.interstitialReady());  // still waiting for its turn
  ads.loadRewarded("unidad");            // the next video loads under the one playing
  ticks(SimAds::kLoadTicks);
  EXPECT_TRUE(ads.rewardedReady());
  ads.showRewarded();
  EXPECT_EQ(take(), (std::vector<std::string>{"opened", "started", "loaded"}));
  // The countdown starts at 5, and the kLoadTicks run under the video brought it to 3, so this
  // text depends on both kLoadTicks and kVideoTicks.
  EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"Anuncio", "Recompensa en 3", "X"}));

  tapClose();
  // The interstitial loaded at the start was kept through the refused show, so it opens now
  // without another load.
  ads.showInterstitial();
  EXPECT_TRUE(ads.shown());
  EXPECT_EQ(take(), std::vector<std::string>{"closed"});
  EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"Anuncio", "Se cierra en 3", "X"}));
}

TEST_F(SimAdsTest, DrawsOpaqueOverTheWholeScreenAndLeavesTheTextSettingsAsTheyWere) {
  readyRewarded();
  ads.showRewarded();
  tk::RecordingCanvas c(assets);
  c.beginFrame(0, 0);
  c.setColor({10, 200, 30});
  c.setFont(title);
  c.setHAlign(tk::HAlign::Right);
  c.setVAlign(tk::VAlign::Bottom);
  c.setAlpha(0.3);
  // A copy, not a reference: the settings are read from the same canvas after draw() and would
  // otherwise be compared with themselves.
  const tk::TextSettings before = c.text();
  ads.draw(c);

  const tk::TextSettings& after = c.text();
  EXPECT_EQ(after.color, before.color);
  EXPECT_EQ(after.font, before.font);
  EXPECT_EQ(after.halign, before.halign);
  EXPECT_EQ(after.valign, before.valign);
  EXPECT_EQ(after.alpha, before.alpha);

  ASSERT_FALSE(c.ops().empty());
  const tk::DrawOp& first = c.ops().front();
  EXPECT_EQ(first.kind, tk::DrawOp::Rect);
  EXPECT_FALSE(first.outline);
  // The canvas was left at alpha 0.3, so the cover is opaque only if draw() sets its own alpha.
  EXPECT_EQ(first.alpha, 1);
  EXPECT_LE(first.x, 0);
  EXPECT_LE(first.y, 0);
  EXPECT_GE(first.x2, tk::kDisplayWidth);
  EXPECT_GE(first.y2, tk::kDisplayHeight);
  const tk::DrawOp* word = c.findText("Anuncio");
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->font, title);
  EXPECT_EQ(word->halign, tk::HAlign::Center);

  // The countdown shows whole seconds left: 5 at the start, 1 in the last second.
  EXPECT_NE(c.findText("Recompensa en 5"), nullptr);
  // One tick is left and the text still says 1, so the seconds are rounded up and 0 is not shown.
  // Index 1 is the line after the title.
  ticks(SimAds::kVideoTicks - 1);
  EXPECT_EQ(drawnTexts()[1], "Recompensa en 1");
}

}  // namespace
