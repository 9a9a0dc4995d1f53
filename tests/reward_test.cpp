// SPDX-License-Identifier: MIT
// The reward room: the deal of the hidden amounts, the boxes that pay into the file and the
// balance, the coins that fly to the balance, the random box's video and the way on.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "aftergame/recompensa_botones.h"
#include "aftergame/recompensa_cajas.h"
#include "aftergame/recompensa_control.h"
#include "menus/etiquetas.h"
#include "platform/headless/backends.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

using Amounts = std::array<int, control_recompensas::kCajas>;

// Plays the room by frames and taps, then reads what they left behind: the dealt amounts in the
// control, the globals behind G(), the saved file and the calls recorded by the headless canvas,
// audio and ads. An ASSERT that fails inside a helper leaves that helper alone, not the test that
// called it, so the test itself still runs on.
class RewardRoomTest : public GameTest {
 protected:
  // Enters the reward room straight away; `fill` says whether the advertising loads succeed.
  void enter(uint64_t seed = 1, bool fill = false, bool interstitialReady = false) {
    // The ads are settled before start(), because the interstitial is expected at the room's
    // opening; one made ready afterwards would come too late for it.
    make(seed);
    session->ads().setFill(fill);
    if (interstitialReady) {
      session->ads().loadInterstitial();
      // No game frame has run yet, so the load is brought to its end by ticking the ads by hand.
      // It needs `fill` to be true as well, or the load fails and the ASSERT below stops here.
      for (int i = 0; i < tk::ScriptedAds::kLoadFrames; ++i) session->ads().tick();
      ASSERT_TRUE(session->ads().interstitialReady());
    }
    session->start("rm_recompensa");
  }
  control_recompensas& control() { return *game().first<control_recompensas>(); }
  // The deal sets this alarm again for as long as it goes on; -1 means it is not set, so the deal
  // is over.
  bool dealing() { return control().alarm[control_recompensas::kReparto] != -1; }
  void finishDeal() {
    // The bound turns a deal that never ends into a failed test instead of a hang.
    for (int i = 0; i < 1000 && dealing(); ++i) frames(1);
    ASSERT_FALSE(dealing());
  }
  CajaRecompensa& box(int n) {
    // The cast is unchecked and its result is dereferenced at once: n must be 0 to kCajas - 1 and
    // the reward room must be the live one.
    return *static_cast<CajaRecompensa*>(
        game().firstByName("boton_recompensa_" + std::to_string(n)));
  }
  void tapBox(int n) {
    // A tap costs two frames, one with the finger down and one for the lift. A deal still running
    // makes two picks meanwhile, and the canvas already holds the frame of the lift when this
    // returns.
    tk::Box b = box(n).box();
    tap(b.centreX(), b.centreY());
  }
  int indexOf(int amount) {
    // When no box holds the amount this gives kCajas, one past the last box, so callers check the
    // result before they tap it.
    const Amounts& r = control().recompensas;
    return int(std::find(r.begin(), r.end(), amount) - r.begin());
  }
  std::vector<int> closedBoxes() {
    std::vector<int> out;
    for (int n = 0; n < control_recompensas::kCajas; ++n)
      if (!box(n).abierta()) out.push_back(n);
    return out;
  }
  int plays(const std::string& sound) {
    return session->audio().playCount(game().assets().sound(sound));
  }
  int rewardedLoads() {
    // The unit's id is part of the recorded call, so loads of other units are not counted. The
    // count runs from the start of the session; tests compare it before and after a step.
    const auto& calls = session->ads().calls();
    return int(std::count(calls.begin(), calls.end(),
                          "load_rewarded " + game().settings().ad_rewarded_id));
  }
  // A rewarded video of the general unit, loaded and ready.
  void readyVideo() {
    // enter() leaves fill off unless told otherwise, so it is switched on before the load. The
    // wait runs real game frames, which means a deal in progress moves on during it.
    session->ads().setFill(true);
    game().ads().loadRewarded(game().settings().ad_rewarded_id);
    frames(tk::ScriptedAds::kLoadFrames + 1);
    ASSERT_TRUE(game().ads().rewardedReady());
  }
  // Taps the random box and lets its video play out.
  void playRandomBox(bool watch) {
    // The outcome is chosen before the tap, since the tap is what starts the video. The two frames
    // beyond the video's length leave time for its closing events to reach the room.
    session->ads().setWatch(watch);
    ASSERT_TRUE(tapOn("boton_recompensas_caja_azar"));
    frames(tk::ScriptedAds::kVideoFrames + 2);
  }
  // Opens the first two closed boxes.
  void openTwo() {
    // The list is taken once, before the first tap, so both indices stay right after the first box
    // opens. The counter must stand at 0 on entry, as it does after the deal or after a watched
    // video, or the check for 2 fails.
    std::vector<int> closed = closedBoxes();
    ASSERT_GE(closed.size(), 2u);
    tapBox(closed[0]);
    tapBox(closed[1]);
    ASSERT_EQ(G().CajasAbiertas, 2);
  }
  // The amount written under a box in the last frame, or nullptr.
  const tk::DrawOp* label(int n) {
    // Either of the two heights is accepted for any box; AnOpenBoxWritesItsAmountInYellowUnderIt
    // pins down which box uses which.
    for (const tk::DrawOp* op : session->canvas().texts())
      if (op->kind == tk::DrawOp::TextOutlined && op->x == box(n).x &&
          (op->y == box(n).y + 80 || op->y == box(n).y + 50))
        return op;
    return nullptr;
  }
};

// One pick of the deal, as the room must run it, on a copy of the game's generator.
void dealStep(tk::Random& random, Amounts& r, int& hundreds, int& thousands) {
  // One number is drawn on every call, whether or not the pick lands. That keeps the copied
  // generator in step with the room's own.
  int k = int(random.range(0, control_recompensas::kCajas - 1));
  // Picks 3, 3, 7, 1, 5 show the rule: box 3 takes a 100, the second 3 is lost because the box no
  // longer holds 50, boxes 7 and 1 take the other two hundreds, and box 5 takes the 1000. The pick
  // that places the third 100 cannot also place the 1000, since its box has just stopped being 50.
  if (hundreds <= 2 && r[k] == 50) {
    r[k] = 100;
    ++hundreds;
  }
  if (thousands < 1 && r[k] == 50) {
    r[k] = 1000;
    ++thousands;
  }
}

TEST_F(RewardRoomTest, TheDealLeavesThreeHundredsOneThousandAndSixFifties) {
  // Many seeds are tried because the number of lost picks varies with the draws, while the final
  // mix must not: 3 + 1 + 6 fills the ten boxes, 1600 in all.
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    enter(seed);
    finishDeal();
    const Amounts& r = control().recompensas;
    EXPECT_EQ(std::count(r.begin(), r.end(), 100), 3) << seed;
    EXPECT_EQ(std::count(r.begin(), r.end(), 1000), 1) << seed;
    EXPECT_EQ(std::count(r.begin(), r.end(), 50), 6) << seed;
    EXPECT_EQ(control().repeticiones100, 3);
    EXPECT_EQ(control().repeticiones1000, 1);
    EXPECT_EQ(G().CajasAbiertas, 0);
  }
}

TEST_F(RewardRoomTest, TheDealPicksOneBoxAFrameHundredsFirstAndLosesPicksOnDealtBoxes) {
  // Without a lost pick among the seeds the test would say nothing about them, so the last check
  // demands that at least one seed had one.
  bool sawLostPick = false;
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    enter(seed);
    // Nothing else in the room draws from the generator, so a copy foretells every pick.
    tk::Random random = game().random();
    Amounts expected;
    // Entering the room must not run a pick by itself: the amounts are still all 50 before the
    // first frame.
    expected.fill(50);
    int hundreds = 0, thousands = 0, picks = 0;
    EXPECT_EQ(control().recompensas, expected);
    while (hundreds < 3 || thousands < 1) {
      dealStep(random, expected, hundreds, thousands);
      frames(1);
      ++picks;
      // A mismatch ends the test here, because a copy that has fallen out of step would make every
      // later pick look wrong too.
      ASSERT_EQ(control().recompensas, expected) << "seed " << seed << " pick " << picks;
      const Amounts& r = control().recompensas;
      // The 1000 never lands while a 100 is still to come.
      if (std::count(r.begin(), r.end(), 1000) == 1) {
        EXPECT_EQ(std::count(r.begin(), r.end(), 100), 3);
      }
    }
    EXPECT_GE(picks, 4);
    sawLostPick = sawLostPick || picks > 4;
    // The pick that placed the 1000 set the alarm once more; the frame after it ends the deal.
    EXPECT_TRUE(dealing());
    frames(1);
    EXPECT_FALSE(dealing()) << seed;
    // Further frames must leave the amounts alone; a deal that went on picking would show up here.
    frames(5);
    EXPECT_EQ(control().recompensas, expected);
  }
  EXPECT_TRUE(sawLostPick);
}

TEST_F(RewardRoomTest, ABoxOpenedDuringTheDealPaysItsEntryThenAndShowsItsLaterValue) {
  bool sawChange = false;
  // Seeds are tried until one has its box dealt a new amount after it was opened, for example paid
  // as 50 and later dealt 100: the balance stays at 450 while the label reads 100.
  for (uint64_t seed = 1; seed <= 40 && !sawChange; ++seed) {
    enter(seed);
    // Two picks run before the tap lands (its finger goes down on the first frame, up on the
    // second); the copy of the generator tells what the boxes hold at that moment.
    tk::Random random = game().random();
    Amounts at;
    at.fill(50);
    int h = 0, t = 0;
    dealStep(random, at, h, t);
    dealStep(random, at, h, t);
    // The box changes with the seed, 1 for seed 1 and 0 for seed 10, so the search does not hang
    // on a single box.
    const int n = int(seed % 10);
    G().dinerototal = 400;
    tapBox(n);
    ASSERT_TRUE(box(n).abierta());
    // A full deal needs at least four picks and only two have run, so the box really was opened in
    // the middle of it.
    ASSERT_TRUE(dealing());
    EXPECT_EQ(G().dinerototal, 400 + at[n]);
    EXPECT_EQ(savedNumber("puntajetotal"), 400 + at[n]);
    finishDeal();
    frames(1);
    const int later = control().recompensas[n];
    const tk::DrawOp* op = label(n);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->text, std::to_string(later));
    EXPECT_EQ(G().dinerototal, 400 + at[n]);
    sawChange = later != at[n];
  }
  EXPECT_TRUE(sawChange);
}

TEST_F(RewardRoomTest, AnOpenBoxWritesItsAmountInYellowUnderIt) {
  enter(2);
  finishDeal();
  // Box 0 writes its amount higher than the others.
  const struct {
    int box;
    double below;
  } cases[] = {{0, 50}, {6, 80}};
  for (const auto& c : cases) {
    // Nothing may be written under a closed box, which also proves that the label found after the
    // tap comes from that tap.
    EXPECT_EQ(label(c.box), nullptr);
    tapBox(c.box);
    const tk::DrawOp* op = label(c.box);
    ASSERT_NE(op, nullptr) << c.box;
    EXPECT_EQ(op->y, box(c.box).y + c.below);
    EXPECT_EQ(op->text, std::to_string(control().recompensas[c.box]));
    EXPECT_EQ(op->color, (tk::Color{255, 255, 0}));
    EXPECT_EQ(op->font, game().assets().font("ftn_tam_normal"));
    EXPECT_EQ(op->halign, tk::HAlign::Center);
    EXPECT_EQ(op->valign, tk::VAlign::Middle);
    EXPECT_EQ(box(c.box).frame, 1);
  }
}

TEST_F(RewardRoomTest, AThirdBoxGrowsUnderTheFingerButDoesNotOpen) {
  enter(4);
  finishDeal();
  G().dinerototal = 100;
  tapBox(1);
  tapBox(8);
  ASSERT_EQ(G().CajasAbiertas, 2);
  // The balance and the sound count are taken after the two allowed boxes, so that whatever the
  // third touch adds would show against them.
  int64_t balance = G().dinerototal;
  int sounds = plays("snd_recompensa");
  CajaRecompensa& third = box(4);
  tk::Box b = third.box();
  down(b.centreX(), b.centreY());
  frames(1);
  EXPECT_DOUBLE_EQ(third.xscale, 1.1);
  EXPECT_DOUBLE_EQ(third.yscale, 1.1);
  up();
  frames(1);
  // The size comes back on the lift even though the box refuses to open.
  EXPECT_DOUBLE_EQ(third.xscale, 1.0);
  EXPECT_FALSE(third.abierta());
  EXPECT_EQ(G().CajasAbiertas, 2);
  EXPECT_EQ(G().dinerototal, balance);
  EXPECT_EQ(savedNumber("puntajetotal"), balance);
  EXPECT_EQ(plays("snd_recompensa"), sounds);
  EXPECT_EQ(label(4), nullptr);
  // An open box does not grow.
  b = box(1).box();
  down(b.centreX(), b.centreY());
  frames(1);
  EXPECT_DOUBLE_EQ(box(1).xscale, 1.0);
  up();
  frames(1);
}

TEST_F(RewardRoomTest, TheThousandOnABalanceOf250ShowsAndSaves1250AtOnce) {
  enter(5);
  finishDeal();
  G().dinerototal = 250;
  int n = indexOf(1000);
  // Guards against indexOf() finding no 1000, which would give 10, a box that does not exist.
  ASSERT_LT(n, 10);
  tapBox(n);
  EXPECT_EQ(G().dinerototal, 1250);
  EXPECT_EQ(savedNumber("puntajetotal"), 1250);
  // The balance display already shows it while every coin is still on its way.
  EXPECT_EQ(game().count<moneda_recomensa>(), CajaRecompensa::kMonedas);
  const tk::DrawOp* shown = session->canvas().findText("1250");
  ASSERT_NE(shown, nullptr);
  const dinero_total* balance = game().first<dinero_total>();
  EXPECT_EQ(shown->x, balance->x + 160);
  EXPECT_EQ(plays("snd_recompensa"), 1);
}

TEST_F(RewardRoomTest, SixteenCoinsFlyFromTheBoxToTheBalanceAndVanishThere) {
  enter(6);
  finishDeal();
  G().dinerototal = 30;
  const CajaRecompensa& b = box(7);
  tapBox(7);
  int64_t paid = G().dinerototal;
  std::vector<int> ids;
  game().each<moneda_recomensa>([&](moneda_recomensa& m) {
    // Coins are kept by id and not by pointer, since each one is freed once it has landed while
    // the others still fly.
    ids.push_back(m.id());
    EXPECT_EQ(m.depth, -1);
    EXPECT_EQ(m.xstart, std::round(m.xstart));
    EXPECT_EQ(m.ystart, std::round(m.ystart));
    EXPECT_LE(std::abs(m.xstart - b.x), 125);
    EXPECT_LE(std::abs(m.ystart - b.y), 125);
  });
  ASSERT_EQ(ids.size(), 16u);
  const dinero_total& goal = *game().first<dinero_total>();
  // A distance that shrinks by the full 20 each frame can only come from a straight flight at the
  // balance's origin; a curve or a detour would lose less.
  auto distance = [&](const tk::Entity& e) { return std::hypot(e.x - goal.x, e.y - goal.y); };
  std::vector<double> before;
  for (int id : ids) before.push_back(distance(*game().find(id)));
  int frame = 0;
  // The bound ends the loop if a coin misses its goal, and the check after it then reports the
  // coin still flying.
  while (game().exists<moneda_recomensa>() && frame < 200) {
    frames(1);
    ++frame;
    for (size_t i = 0; i < ids.size(); ++i) {
      const tk::Entity* m = game().find(ids[i]);
      if (!m || !m->alive()) continue;
      double d = distance(*m);
      EXPECT_NEAR(before[i] - d, 20, 1e-6);  // a whole step a frame until it lands
      before[i] = d;
    }
    // The whole amount was paid when the box opened, so a landing coin must not add anything to
    // it.
    EXPECT_EQ(G().dinerototal, paid);
  }
  EXPECT_FALSE(game().exists<moneda_recomensa>());
  EXPECT_EQ(G().dinerototal, paid);
  EXPECT_EQ(savedNumber("puntajetotal"), paid);
}

TEST_F(RewardRoomTest, SoundOffOpensSilentlyButTheCoinsStillFly) {
  const struct {
    int sonido;
    int sounds;
  } cases[] = {{1, 1}, {0, 0}};
  for (const auto& c : cases) {
    // Each case enters a new room through make(), so the first case's sound is not counted in the
    // second.
    enter(7);
    G().sonido = c.sonido;
    finishDeal();
    tapBox(2);
    EXPECT_EQ(plays("snd_recompensa"), c.sounds);
    // The full list of audio calls is compared as well, so that no other sound can slip in beside
    // the one looked for.
    EXPECT_EQ(session->audio().calls().size(), size_t(c.sounds));
    EXPECT_EQ(game().count<moneda_recomensa>(), 16);
    frames(120);
    EXPECT_FALSE(game().exists<moneda_recomensa>());
  }
}

TEST_F(RewardRoomTest, TheBestRewardLabelBreaksItsTextInTwoLines) {
  enter();
  frames(1);
  // The search includes the line break, so the label must be drawn as one text with two lines and
  // not as two separate draws.
  const tk::DrawOp* op = session->canvas().findText("Mejor recompensa:\n$1000");
  ASSERT_NE(op, nullptr);
  const tk::Entity& l = *game().first<mejor_recompensa>();
  EXPECT_EQ(op->kind, tk::DrawOp::TextOutlined);
  EXPECT_EQ(op->x, l.x - 50);
  EXPECT_EQ(op->y, l.y + 10);
  EXPECT_EQ(op->color, tk::kWhite);
  EXPECT_EQ(op->font, game().assets().font("ftn_tam_muy_peque"));
}

TEST_F(RewardRoomTest, TheInterstitialComesAtTheOpeningOnlyWhenReady) {
  const struct {
    bool ready;
    int shown;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    enter(1, c.ready, c.ready);
    EXPECT_EQ(session->ads().interstitialsShown(), c.shown);
    const auto& calls = session->ads().calls();
    // The request itself is counted as well as the ad shown: without a ready interstitial the room
    // must not even ask for one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show_interstitial"), c.shown);
  }
}

TEST_F(RewardRoomTest, ContinueAppearsAfterTwoBoxesAndLeadsOnWithItsSound) {
  enter(8);
  finishDeal();
  tapBox(0);
  frames(3);
  EXPECT_FALSE(game().exists<continuar_a_mejoras>());
  tapBox(9);
  const continuar_a_mejoras* c = game().first<continuar_a_mejoras>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, 1760);
  EXPECT_EQ(c->y, 940);
  EXPECT_EQ(c->depth, 0);
  // The count of open boxes stays at 2 on these frames; a room that made the button whenever it
  // saw a 2 would pile up copies.
  frames(10);
  EXPECT_EQ(game().count<continuar_a_mejoras>(), 1);
  tk::Box b = c->box();
  down(b.centreX(), b.centreY());
  frames(1);
  // This button shrinks under the finger, while the boxes and the random box grow to 1.1.
  EXPECT_DOUBLE_EQ(c->xscale, 0.9);
  up();
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_replay");
  EXPECT_EQ(plays("snd_aceptar"), 1);
}

TEST_F(RewardRoomTest, TheCallToChooseGoesOnceTwoBoxesAreOpenAndContinueStandsClear) {
  enter(8);
  finishDeal();
  frames(1);
  EXPECT_NE(session->canvas().findText("¡Elige dos cajas!"), nullptr);
  tapBox(0);
  frames(1);
  EXPECT_NE(session->canvas().findText("¡Elige dos cajas!"), nullptr);
  tapBox(9);
  frames(1);
  EXPECT_EQ(session->canvas().findText("¡Elige dos cajas!"), nullptr);
  // The continue button keeps off the screen's edges, and its word stays on it.
  const tk::Box b = game().first<continuar_a_mejoras>()->box();
  // The right edge may reach 1890 at most and the bottom 1020.
  EXPECT_LE(b.right, 1920 - 30);
  EXPECT_LE(b.bottom, 1080 - 60);
  const tk::DrawOp* word = session->canvas().findText("Continuar");
  ASSERT_NE(word, nullptr);
  // The word is measured as centred on its x, so half its width lies on each side.
  const double w = session->canvas().textWidth("Continuar");
  EXPECT_GE(word->x - w / 2, b.left + 20);
  EXPECT_LE(word->x + w / 2, b.right - 80);  // left of the arrow's disc
}

TEST_F(RewardRoomTest, WithoutAReadyVideoThereIsNoRandomBox) {
  enter(9);
  finishDeal();
  openTwo();
  // Fill is off, so no video can become ready; the long wait shows that the random box is not
  // merely late.
  frames(120);
  EXPECT_FALSE(game().exists<boton_recompensas_caja_azar>());
  EXPECT_TRUE(game().exists<continuar_a_mejoras>());
}

TEST_F(RewardRoomTest, TheRandomBoxComesOnceTwoBoxesAreOpenAndAVideoIsReady) {
  enter(10);
  readyVideo();
  finishDeal();
  tapBox(3);
  frames(3);
  // The video is ready by now, but one open box is not enough: both conditions must hold.
  EXPECT_FALSE(game().exists<boton_recompensas_caja_azar>());
  tapBox(5);
  const boton_recompensas_caja_azar* r = game().first<boton_recompensas_caja_azar>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 960);
  EXPECT_EQ(r->y, 940);
  EXPECT_EQ(r->depth, 0);
  frames(5);
  EXPECT_EQ(game().count<boton_recompensas_caja_azar>(), 1);
  // It grows under the finger and shows the video without a sound.
  tk::Box b = r->box();
  down(b.centreX(), b.centreY());
  frames(1);
  EXPECT_DOUBLE_EQ(r->xscale, 1.1);
  up();
  frames(1);
  EXPECT_DOUBLE_EQ(r->xscale, 1.0);
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  EXPECT_EQ(plays("snd_aceptar"), 0);
  // The room hears of the video's opening and start through events, which need one more frame to
  // reach its log.
  frames(1);
  EXPECT_TRUE(game().log().contains("El video de recompensas se abrio"));
  EXPECT_TRUE(game().log().contains("El video de recomensas comenzo"));
  EXPECT_TRUE(game().exists<boton_recompensas_caja_azar>());
}

TEST_F(RewardRoomTest, WatchedVideosOpenEveryBoxAndTheLastOneLeavesOnlyContinue) {
  enter(11);
  readyVideo();
  finishDeal();
  openTwo();
  int64_t balance = G().dinerototal;
  // Two boxes are open before the first round and rounds 1 to 4 open two more each, which makes
  // all ten. The fifth video sets the counter back with nothing left to open.
  for (int round = 1; round <= 5; ++round) {
    // The random box needs the video that the last round asked to reload, so it comes back only
    // some frames later.
    for (int i = 0; i < 40 && !game().exists<boton_recompensas_caja_azar>(); ++i) frames(1);
    ASSERT_TRUE(game().exists<boton_recompensas_caja_azar>()) << round;
    int loads = rewardedLoads();
    playRandomBox(true);
    EXPECT_EQ(game().roomName(), "rm_recompensa");
    EXPECT_EQ(G().CajasAbiertas, 0) << round;
    EXPECT_FALSE(game().exists<boton_recompensas_caja_azar>());
    EXPECT_TRUE(game().exists<continuar_a_mejoras>());
    // One reload for the watched video; the closed that follows never reaches the removed box.
    EXPECT_EQ(rewardedLoads(), loads + 1);
    if (round < 5) {
      openTwo();
      balance = G().dinerototal;
    }
  }
  EXPECT_TRUE(game().log().contains("El video de recompensas se ha visto"));
  EXPECT_FALSE(game().log().contains("El video de recompensas se cerro"));
  EXPECT_TRUE(closedBoxes().empty());
  // Every amount of the deal has been paid once.
  Amounts r = control().recompensas;
  int total = 0;
  for (int a : r) total += a;
  EXPECT_EQ(balance, total);
  // Nothing is left to open, so no random box returns; continue is the only way on.
  frames(120);
  EXPECT_EQ(G().CajasAbiertas, 0);
  EXPECT_FALSE(game().exists<boton_recompensas_caja_azar>());
  ASSERT_TRUE(tapOn("continuar_a_mejoras"));
  EXPECT_EQ(game().roomName(), "rm_replay");
}

TEST_F(RewardRoomTest, ARandomBoxVideoClosedEarlyLeadsToTheAfterGameScreen) {
  enter(12);
  readyVideo();
  finishDeal();
  openTwo();
  for (int i = 0; i < 40 && !game().exists<boton_recompensas_caja_azar>(); ++i) frames(1);
  int64_t balance = G().dinerototal;
  int loads = rewardedLoads();
  playRandomBox(false);
  EXPECT_EQ(game().roomName(), "rm_replay");
  // Leaving early gives nothing: the counter is not set back and no box is paid, yet the used
  // video is still replaced by one new load.
  EXPECT_EQ(G().CajasAbiertas, 2);
  EXPECT_EQ(G().dinerototal, balance);
  EXPECT_EQ(rewardedLoads(), loads + 1);
  EXPECT_TRUE(game().log().contains("El video de recompensas se cerro"));
  EXPECT_FALSE(game().log().contains("El video de recompensas se ha visto"));
}

TEST_F(RewardRoomTest, OnlyARewardOfOneGivesTwoMoreBoxes) {
  enter(13);
  readyVideo();
  finishDeal();
  openTwo();
  for (int i = 0; i < 40 && !game().exists<boton_recompensas_caja_azar>(); ++i) frames(1);
  ASSERT_TRUE(game().exists<boton_recompensas_caja_azar>());
  int loads = rewardedLoads();
  // The events are posted by hand, with no video shown, so that the reward can have a value other
  // than 1. It is logged as watched but neither frees boxes nor starts a load.
  game().post(tk::AsyncEvent::ads("watched", 2));
  frames(1);
  EXPECT_EQ(G().CajasAbiertas, 2);
  EXPECT_TRUE(game().exists<boton_recompensas_caja_azar>());
  EXPECT_EQ(rewardedLoads(), loads);
  EXPECT_TRUE(game().log().contains("El video de recompensas se ha visto"));
  // Since the random box was not removed by the reward, it is still there to hear the closing,
  // which does the reload and leads on.
  game().post(tk::AsyncEvent::ads("closed"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_replay");
  EXPECT_EQ(rewardedLoads(), loads + 1);
}

}  // namespace
}  // namespace tronkel::test
