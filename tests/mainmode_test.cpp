// SPDX-License-Identifier: MIT
// A main-mode run driven headless: the finger, the timers, the contacts, the end of the run.
#include <fstream>
#include <set>

#include "mainmode/control_juego.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/instrucciones.h"
#include "mainmode/personaje.h"
#include "mainmode/poderes.h"
#include "mainmode/vida_extra.h"
#include "menus/pausa.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"
#include "tests/support/game_fixture.h"
#include "tests/support/pictures.h"

namespace tronkel::test {
namespace {

class MainModeTest : public GameTest {
 protected:
  // Enters rm_juego and starts the run with a finger down at (x, y); the finger stays down.
  void startRun(double x, double y, uint64_t seed = 1) {
    boot(seed, "rm_juego");
    down(x, y);
    frames(1);
    ASSERT_NE(control(), nullptr);
    ASSERT_NE(player(), nullptr);
  }
  // No spawn timer runs (the tests that want one set it again).
  void calm() {
    for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                  control_juego::kJefe})
      control()->alarm[a] = -1;
  }
  // The controller, found even while it is deactivated.
  control_juego* control() {
    for (const auto& e : game().entities())
      if (e->alive() && e->is<control_juego>()) return static_cast<control_juego*>(e.get());
    return nullptr;
  }
  personaje* player() { return game().first<personaje>(); }
  template <class T>
  int count() {
    return game().count<T>();
  }
  // Makes `who` touch the character right now: it is put on the character's place.
  template <class T>
  T& touchPlayer() {
    return game().create<T>(player()->x, player()->y, -1);
  }
  // Entities are freed at the end of the frame that destroyed them: tests keep ids, not pointers.
  bool lives(int id) { return game().find(id) != nullptr; }
  bool drewText(const std::string& text) { return session->canvas().findText(text) != nullptr; }
  // The paused frame: the field's background first, then the dimming over it, and no play
  // object drawn.
  void expectPausedFieldDimmed() {
    const auto& ops = session->canvas().ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().kind, tk::DrawOp::Sprite);
    EXPECT_EQ(ops.front().sprite, game().assets().sprite("spr_fondo_juego"));
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[1].kind, tk::DrawOp::Rect);
    EXPECT_DOUBLE_EQ(ops[1].alpha, 0.5);
    EXPECT_TRUE(session->canvas().spritesNamed("spr_pausa").empty());
    EXPECT_TRUE(session->canvas().spritesNamed("spr_personaje").empty());
  }
  int plays(const std::string& sound) {
    return session->audio().playCount(game().assets().sound(sound));
  }
};

// --- the character and its shots ------------------------------------------------------------

TEST_F(MainModeTest, AFingerHeldStillIsReachedAndFiresEveryTenFrames) {
  startRun(800, 500);
  calm();
  // The first shot leaves on the character's first frame, then one every 10 frames.
  frames(1);
  EXPECT_EQ(count<bala1>(), 1);
  frames(9);
  EXPECT_EQ(count<bala1>(), 1);
  frames(1);
  EXPECT_EQ(count<bala1>(), 2);
  frames(30);
  EXPECT_EQ(count<bala1>(), 5);
  EXPECT_DOUBLE_EQ(player()->x, 800);
  EXPECT_DOUBLE_EQ(player()->y, 500);
  // Every shot flies right, spread by at most 4 degrees, at 15 a frame.
  game().each<bala1>([](bala1& b) {
    EXPECT_LE(std::abs(b.direction), 4.0);
    EXPECT_DOUBLE_EQ(b.speed, 15);
  });
}

TEST_F(MainModeTest, TheCharacterStopsAt1500AndAboveTheTopAndKeepsFiring) {
  startRun(1850, -40);
  calm();
  frames(100);
  EXPECT_DOUBLE_EQ(player()->x, 1500);
  EXPECT_DOUBLE_EQ(player()->y, 0);
  std::set<int> shots;
  for (int f = 0; f < 30; ++f) {
    frames(1);
    game().each<bala1>([&](bala1& b) { shots.insert(b.id()); });
  }
  EXPECT_GE(shots.size(), 3u);
}

TEST_F(MainModeTest, AFingerOnThePauseButtonNeitherMovesNorFiresButTheCooldownCounts) {
  startRun(800, 500);
  calm();
  frames(1);  // the first shot: cooldown 10, counted down to 9 in the same frame
  ASSERT_EQ(player()->cooldown, 9);
  double px = player()->x;
  move(1760, 140);
  frames(5);
  EXPECT_EQ(player()->cooldown, 4);
  EXPECT_DOUBLE_EQ(player()->x, px);
  EXPECT_EQ(count<bala1>(), 1);
  EXPECT_FALSE(game().exists<sys_pausa>());  // resting on it is not a tap
}

TEST_F(MainModeTest, ALiftKeepsTheCooldownUntilTheNextTouch) {
  startRun(800, 500);
  calm();
  frames(4);  // cooldown 6 after this frame
  ASSERT_EQ(player()->cooldown, 6);
  up();
  frames(20);
  EXPECT_EQ(player()->cooldown, 6);
  int before = count<bala1>();
  down(800, 500);
  frames(6);
  EXPECT_EQ(count<bala1>(), before);
  frames(1);  // the seventh frame of the touch
  EXPECT_EQ(count<bala1>(), before + 1);
}

TEST_F(MainModeTest, TheSelectedBulletTypeAndCharacterAreUsed) {
  boot(1, "rm_juego");
  G().balaactual = 3;
  G().personajeactual = 17;
  down(800, 500);
  frames(2);
  EXPECT_EQ(player()->frame, 17);
  EXPECT_EQ(count<bala4>(), 1);
  EXPECT_EQ(count<bala1>(), 0);
}

TEST_F(MainModeTest, ATripleShotOfAmmoNGivesNMinusOneVolleys) {
  startRun(300, 540);
  calm();
  // Collected for real: the pickup draws 10, 20 or 30.
  touchPlayer<item>();
  frames(1);
  int after = game().entities().back()->id();  // shots before the pickup do not count
  int ammo = player()->ammo;
  ASSERT_TRUE(ammo == 10 || ammo == 20 || ammo == 30) << ammo;
  EXPECT_EQ(player()->weapon, 1);
  EXPECT_EQ(G().punaje, 5);
  std::set<int> triples, normals;
  for (int f = 0; f < 10 * ammo + 20; ++f) {
    frames(1);
    game().each<bala_triple>([&](bala_triple& b) { triples.insert(b.id()); });
    game().each<bala1>([&](bala1& b) {
      if (b.id() > after) normals.insert(b.id());
    });
    // Only the normal shots that come after every volley.
    if (!normals.empty()) {
      EXPECT_EQ(int(triples.size()), 3 * (ammo - 1));
    }
  }
  EXPECT_EQ(int(triples.size()), 3 * (ammo - 1));
  EXPECT_GE(normals.size(), 1u);
  EXPECT_EQ(player()->weapon, 0);
}

// --- the controller's timers --------------------------------------------------------------

TEST_F(MainModeTest, TheFirstWaveComesThirtyFramesAfterTheFirstTouch) {
  startRun(100, 100);
  frames(29);
  EXPECT_EQ(count<enemigo2>(), 0);
  frames(1);
  EXPECT_EQ(count<enemigo2>(), 5);
  game().each<enemigo2>([](enemigo2& e) {
    EXPECT_DOUBLE_EQ(e.x, 1920 - e.speed);
    EXPECT_GE(e.y, 100);
    EXPECT_LE(e.y, 980);
  });
  int next = control()->alarm[control_juego::kOleada];
  EXPECT_TRUE(std::set<int>({60, 30, 45, 50, 90, 75}).count(next)) << next;
}

TEST_F(MainModeTest, TheBossComesEveryThreeThousandFramesWhetherOrNotTheLastOneLives) {
  startRun(0, 0);
  up();
  calm();
  control()->alarm[control_juego::kJefe] = 3000;
  player()->x = player()->y = 0;  // out of the bosses' way
  std::set<int> bosses;
  std::vector<int> arrivals;  // frames after the first touch
  for (int f = 1; f <= 6000; ++f) {
    frames(1);
    game().destroyAll<balapopo>();  // the character would not survive the drops otherwise
    game().each<enemigoGrande2>([&](enemigoGrande2& b) {
      if (bosses.insert(b.id()).second) arrivals.push_back(f);
    });
  }
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(arrivals, (std::vector<int>{3000, 6000}));
}

TEST_F(MainModeTest, PickupsComeFromTheRowTheCodesChoose) {
  struct Case {
    int codigo1, codigo3;
    bool escort;
    std::set<std::string> kinds;
  };
  const std::set<std::string> basic = {"item", "power_escudo", "power_bomba"};
  const Case cases[] = {
      {0, 0, false, basic},
      {1, 0, false, {"item", "power_escudo", "power_bomba", "power_meencanta"}},
      {0, 1, false, {"item", "power_escudo", "power_bomba", "power_escolta_miniatura"}},
      {0, 1, true, basic},
      {1,
       1,
       true,
       {"item", "power_escudo", "power_bomba", "power_meencanta", "power_escolta_miniatura"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codigo1 << c.codigo3 << c.escort);
    startRun(0, 0);
    calm();
    G().codigo1 = c.codigo1;
    G().codigo3 = c.codigo3;
    if (c.escort) game().create<power_escolta>(0, 0, -2);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
      control()->onAlarm(control_juego::kRecogible);
      game().each<recogible>([&](recogible& r) {
        seen.insert(r.kindName());
        EXPECT_DOUBLE_EQ(r.x, 1920);
        r.destroy();
      });
      int next = control()->alarm[control_juego::kRecogible];
      EXPECT_TRUE(next == 300 || next == 600) << next;
    }
    EXPECT_EQ(seen, c.kinds);
  }
}

TEST_F(MainModeTest, TheScoreIsDrawnOnTop) {
  startRun(100, 100);
  G().punaje = 42;
  frames(1);
  const tk::DrawOp* op = session->canvas().findText("Puntaje: 42");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->color, tk::kBlack);
  EXPECT_DOUBLE_EQ(op->x, 960);
  EXPECT_DOUBLE_EQ(op->y, 80);
  EXPECT_EQ(op->halign, tk::HAlign::Center);
}

// --- enemies and power-ups ----------------------------------------------------------------

TEST_F(MainModeTest, ABigEnemyDiesOnTheFrameAfterItsLastHitForFifty) {
  startRun(100, 100);
  up();
  calm();
  auto& big = game().create<enemigoGrande>(1200, 600, -1);
  big.hp = 5;
  big.velocidad = 0;
  big.alarm[enemigo_grande::kAlarmBala] = -1;
  for (int hit = 1; hit <= 5; ++hit) {
    game().create<bala1>(1200, 600, -1);
    frames(1);
    EXPECT_EQ(big.hp, 5 - hit);
  }
  EXPECT_TRUE(lives(big.id()));
  EXPECT_EQ(G().punaje, 0);
  int id = big.id();
  frames(1);
  EXPECT_FALSE(lives(id));
  EXPECT_EQ(G().punaje, 50);
  EXPECT_EQ(count<punto50>(), 1);
  EXPECT_EQ(count<sangre>(), 1);
}

TEST_F(MainModeTest, ShotKillsScoreOnTheShotsSide) {
  startRun(100, 100);
  up();
  calm();
  // A normal shot on a small enemy: a point, the shot's blood and the enemy's blood and "+1".
  game().create<enemigo2>(1200, 300, -1).speed = 0;
  game().create<bala1>(1200, 300, -1);
  // A triple shot: the point without the shot's blood.
  game().create<enemigo2>(1200, 800, -1).speed = 0;
  game().create<bala_triple>(1200, 800, -1);
  // The homing projectile is worth 5.
  game().create<balapopo>(600, 550, -1);
  game().create<bala2>(600, 550, -1);
  frames(1);
  EXPECT_EQ(G().punaje, 1 + 1 + 5);
  EXPECT_EQ(count<enemigo2>(), 0);
  EXPECT_EQ(count<balapopo>(), 0);
  EXPECT_EQ(count<disparo>(), 0);
  EXPECT_EQ(count<punto1>(), 2);
  EXPECT_EQ(count<punto5>(), 1);
  EXPECT_EQ(count<sangre>(), 2 + 1 + 1);
  EXPECT_EQ(plays("snd_golpe"), 3);
}

TEST_F(MainModeTest, PowerEffectsKillForPointsAndTheEscortRings) {
  startRun(100, 100);
  up();
  calm();
  game().destroyAll<personaje>();  // so that the escort stays where it is put
  game().create<power_escolta>(1000, 500, -2);
  game().create<enemigo2>(1000, 500, -1).speed = 0;
  auto& boss = game().create<enemigoGrande2>(1000, 500, -1);
  boss.velocidad = 0;
  int bossId = boss.id();
  game().create<enemigo1>(1000, 500, -1).speed = 0;  // not hurt by power effects
  frames(1);
  EXPECT_EQ(G().punaje, 1 + 50);
  EXPECT_FALSE(lives(bossId));
  EXPECT_EQ(count<punto50>(), 1);
  EXPECT_EQ(count<enemigo1>(), 1);
  EXPECT_EQ(plays("snd_conque_con_poder_admi"), 2);
}

TEST_F(MainModeTest, TheBombSparesTheBossAndGivesOnlyItsOwnPoints) {
  startRun(300, 540);
  up();
  calm();
  game().create<enemigoGrande2>(1500, 540, -1);
  game().create<enemigoGrande>(1200, 200, -1);
  game().create<enemigo2>(1200, 900, -1);
  game().create<balapopo>(900, 900, -1);
  game().create<enemigo3>(900, 200, -1);
  touchPlayer<power_bomba>();
  frames(1);
  EXPECT_EQ(count<enemigoGrande2>(), 1);
  EXPECT_EQ(count<enemigo3>(), 1);
  EXPECT_EQ(count<enemigoGrande>() + count<enemigo2>() + count<balapopo>(), 0);
  EXPECT_EQ(G().punaje, 5);
  EXPECT_EQ(count<punto5>(), 1);
  EXPECT_EQ(count<sangre>(), 3);
}

TEST_F(MainModeTest, TheHeartAuraIsNeitherRenewedNorLengthened) {
  startRun(300, 540);
  up();
  calm();
  G().codigo1 = 1;
  touchPlayer<power_meencanta>();
  frames(100);
  touchPlayer<power_meencanta>();
  frames(1);
  EXPECT_EQ(count<power_meencanta_activado>(), 1);
  EXPECT_EQ(G().punaje, 10);
  frames(199);
  EXPECT_EQ(count<power_meencanta_activado>(), 1);
  frames(1);  // 300 frames after it began
  EXPECT_EQ(count<power_meencanta_activado>(), 0);
}

TEST_F(MainModeTest, TheShieldWaveGrowsForTwentyFramesWhereItWasCollected) {
  startRun(300, 540);
  calm();
  touchPlayer<power_escudo>();
  frames(1);
  auto* wave = game().first<power_escudo_activado>();
  ASSERT_NE(wave, nullptr);
  double wx = wave->x;
  move(600, 300);
  frames(19);
  ASSERT_NE(game().first<power_escudo_activado>(), nullptr);
  EXPECT_DOUBLE_EQ(game().first<power_escudo_activado>()->x, wx);
  frames(1);
  EXPECT_EQ(game().first<power_escudo_activado>(), nullptr);
}

TEST_F(MainModeTest, PickupsBlinkBetweenFullAndAboutFortyPercent) {
  startRun(0, 0);
  calm();
  auto& pickup = game().create<power_escudo>(1800, 900, -1);
  double low = 1, high = 0;
  for (int f = 0; f < 60; ++f) {
    frames(1);
    low = std::min(low, pickup.alpha);
    high = std::max(high, pickup.alpha);
  }
  EXPECT_NEAR(low, 0.4, 0.051);
  EXPECT_NEAR(high, 1.0, 0.051);
}

TEST_F(MainModeTest, WithSoundOffNothingOfARunPlays) {
  startRun(300, 540);
  calm();
  G().sonido = 0;
  G().codigo1 = G().codigo3 = 1;
  session->audio().clear();
  // Every pickup, the effects they make, shots on every kind of partner, the escort's ring.
  touchPlayer<item>();
  touchPlayer<power_escudo>();
  touchPlayer<power_bomba>();
  touchPlayer<power_meencanta>();
  touchPlayer<power_escolta_miniatura>();
  frames(1);
  ASSERT_EQ(G().punaje, 25);  // all five were collected
  ASSERT_TRUE(game().exists<power_escolta>());
  game().create<enemigo2>(1200, 300, -1).speed = 0;
  game().create<bala1>(1200, 300, -1);
  game().create<enemigoGrande>(1200, 800, -1).velocidad = 0;
  game().create<bala_triple>(1200, 800, -1);
  frames(1);
  touchPlayer<enemigo2>();  // and the character's death
  frames(2);
  for (const auto& c : session->audio().calls()) EXPECT_NE(c.op, "play") << c.sound;
}

// --- the end of a run ---------------------------------------------------------------------

TEST_F(MainModeTest, WithoutAVideoTheRunEndsThirtyFramesAfterTheTouchByThe500Rule) {
  struct Case {
    int64_t score;
    const char* room;
  };
  double balance = 0;
  for (Case c : {Case{499, "rm_replay"}, Case{500, "rm_recompensa"}}) {
    SCOPED_TRACE(c.score);
    balance += double(c.score);
    startRun(300, 540);
    up();
    calm();
    G().punaje = c.score;
    touchPlayer<enemigo2>().speed = 0;
    frames(1);
    EXPECT_EQ(player(), nullptr);
    EXPECT_FALSE(game().exists<control_pausa>());
    EXPECT_FALSE(game().exists<boton_vida_extra>());
    EXPECT_EQ(count<pieza_explosion>(), 20);
    EXPECT_EQ(plays("snd_muerte_personaje"), 1);
    frames(29);
    EXPECT_EQ(game().roomName(), "rm_juego");
    frames(1);
    EXPECT_EQ(game().roomName(), c.room);
    EXPECT_EQ(savedNumber("puntajetotal"), balance);
  }
}

TEST_F(MainModeTest, WhenTheEnemyIsGoneTheControllerSavesTheResult) {
  startRun(300, 540);
  up();
  calm();
  auto& killer = touchPlayer<enemigo2>();
  frames(1);
  killer.destroy();  // its own end timer goes with it
  frames(30);
  EXPECT_EQ(game().roomName(), "rm_juego");
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_replay");
}

TEST_F(MainModeTest, TheResultSavingReadsTheBalanceFromTheFileAndOnlyRaisesTheBests) {
  writeSave({{"puntajetotal", 1000.0}, {"puntaje", 80.0}, {"puntajeonline", 20.0}});
  startRun(300, 540);
  up();
  calm();
  G().dinerototal = 5;  // not what the file says: the file wins
  G().puntajeMaximo = 80;
  G().puntajeMaxTemporada = 20;
  G().punaje = 30;
  touchPlayer<enemigo2>();
  ASSERT_TRUE(runUntilRoom("rm_replay", 40));
  EXPECT_EQ(savedNumber("puntajetotal"), 1030);
  EXPECT_EQ(G().dinerototal, 1030);
  EXPECT_EQ(savedNumber("puntaje"), 80);
  EXPECT_EQ(G().puntajeMaximo, 80);
  EXPECT_EQ(savedNumber("puntajeonline"), 30);
  EXPECT_EQ(G().puntajeMaxTemporada, 30);
}

TEST_F(MainModeTest, ADamagedFileLeavesTheRunsScoreAsTheBalance) {
  startRun(300, 540);
  up();
  calm();
  {
    std::ofstream f(dir.path() / "control.ini", std::ios::trunc);
    f << "not a save file";
  }
  G().dinerototal = 700;
  G().punaje = 12;
  touchPlayer<enemigo2>();
  ASSERT_TRUE(runUntilRoom("rm_replay", 40));
  EXPECT_EQ(savedNumber("puntajetotal"), 12);
  EXPECT_EQ(G().dinerototal, 12);
}

// --- the extra-life offer -----------------------------------------------------------------

class OfferTest : public MainModeTest {
 protected:
  // A run with a video ready, ended by a small enemy; with `held`, the finger that moves the
  // character is still down, on the place where the offer comes up.
  void loseWithVideo(bool held = false) {
    boot(1, "rm_juego");
    session->ads().setFill(true);
    down(held ? 960 : 300, held ? 650 : 540);
    frames(1);
    if (!held) up();
    calm();
    frames(31);  // the run's load is ready
    ASSERT_TRUE(session->ads().rewardedReady());
    G().punaje = 77;
    auto& b = game().create<enemigoGrande2>(1500, 540, -1);
    b.velocidad = 0;
    boss = b.id();
    auto& t = game().create<bala_triple>(100, 1000, -1);
    t.speed = 0;
    triple = t.id();
    auto& sh = game().create<power_escudo>(800, 1000, -1);
    sh.velocidad = 0;
    shield = sh.id();
    game().create<item>(900, 1000, -1);
    game().create<bala1>(100, 900, -1).speed = 0;
    game().create<enemigo3>(700, 100, -1).speed = 0;
    game().create<enemigoGrande>(1000, 300, -1);
    game().create<balapopo>(1000, 800, -1);
    control()->alarm[control_juego::kOleada] = 4000;
    control()->alarm[control_juego::kJefe] = 5000;
    touchPlayer<enemigo2>().speed = 0;
    frames(1);
    ASSERT_TRUE(game().exists<boton_vida_extra>());
    alarmsBefore = control()->alarm;
  }
  int boss = 0, triple = 0, shield = 0;
  std::array<int, tk::kAlarms> alarmsBefore{};
};

TEST_F(OfferTest, TheOfferClearsTheFieldButKeepsTheBossAndFreezesTheController) {
  loseWithVideo();
  EXPECT_TRUE(game().exists<cerrar_dobles_puntos>());
  EXPECT_EQ(player(), nullptr);
  EXPECT_FALSE(game().exists<control_pausa>());
  EXPECT_FALSE(control()->active());
  for (int n : {count<enemigo1>(), count<enemigo2>(), count<enemigoGrande>(), count<bala1>(),
                count<balapopo>(), count<item>()})
    EXPECT_EQ(n, 0);
  EXPECT_TRUE(lives(boss));
  EXPECT_TRUE(lives(triple));
  EXPECT_TRUE(lives(shield));
  frames(100);
  EXPECT_FALSE(drewText("Puntaje: 77"));
  EXPECT_EQ(control()->alarm, alarmsBefore);
  EXPECT_NE(session->canvas().findText("2"), nullptr);  // the countdown, 5 down to 1
}

TEST_F(OfferTest, AWatchedVideoContinuesTheRunWithItsScoreAndThenEndsItWithoutAnOffer) {
  loseWithVideo();
  session->ads().setWatch(true);
  down(960, 650);
  frames(1);
  up();
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  ASSERT_TRUE(session->ads().rewardedReady() == false);
  // The countdown stands still while the video plays (a second here).
  frames(1);
  ASSERT_TRUE(game().exists<boton_vida_extra>());
  const int shown = game().first<boton_vida_extra>()->contador;
  frames(55);
  ASSERT_TRUE(game().exists<boton_vida_extra>());
  EXPECT_EQ(game().first<boton_vida_extra>()->contador, shown);
  for (int f = 0; f < 200 && game().exists<boton_vida_extra>(); ++f) frames(1);
  ASSERT_FALSE(game().exists<boton_vida_extra>());
  EXPECT_EQ(game().roomName(), "rm_juego");
  ASSERT_NE(player(), nullptr);
  EXPECT_DOUBLE_EQ(player()->x, 400);
  EXPECT_DOUBLE_EQ(player()->y, 540);
  EXPECT_TRUE(game().exists<control_pausa>());
  EXPECT_FALSE(game().exists<cerrar_dobles_puntos>());
  EXPECT_FALSE(lives(boss));
  EXPECT_TRUE(control()->active());
  // The timers go on from where they stood: one frame has run since.
  EXPECT_EQ(control()->alarm[control_juego::kOleada], alarmsBefore[control_juego::kOleada] - 1);
  EXPECT_EQ(control()->alarm[control_juego::kJefe], alarmsBefore[control_juego::kJefe] - 1);
  EXPECT_EQ(G().punaje, 77);
  EXPECT_EQ(G().AnuncioMostrado, 1);
  for (const char* line : {"El video de recompensas se abrio", "El video de recomensas comenzo",
                           "El video de recompensas se ha visto"})
    EXPECT_TRUE(game().log().contains(line)) << line;
  EXPECT_FALSE(game().log().contains("El video de recompensas se cerro"));  // gone by then
  // The next touch ends the run, with a video ready or not.
  frames(40);
  ASSERT_TRUE(session->ads().rewardedReady());
  touchPlayer<enemigo2>().speed = 0;
  frames(1);
  EXPECT_FALSE(game().exists<boton_vida_extra>());
  ASSERT_TRUE(runUntilRoom("rm_replay", 31));
  EXPECT_EQ(savedNumber("puntajetotal"), 77);
}

// The character moves only while the finger is down, so the finger is down when the run is lost.
// Resting on the offer, it must not open the video: only a press after the offer appeared does.
TEST_F(OfferTest, AFingerHeldThroughTheLossDoesNotOpenTheVideo) {
  loseWithVideo(/*held=*/true);
  ASSERT_TRUE(game().input().down());
  tk::Entity* offer = game().first<boton_vida_extra>();
  ASSERT_TRUE(offer->box().contains(960, 650));
  frames(20);
  EXPECT_EQ(session->ads().rewardedShown(), 0);
  EXPECT_FALSE(game().log().contains("El video de recompensas se abrio"));
  up();
  frames(1);
  EXPECT_EQ(session->ads().rewardedShown(), 0);
  down(960, 650);
  frames(1);
  up();
  EXPECT_EQ(session->ads().rewardedShown(), 1);
}

TEST_F(OfferTest, TheOfferDeclinesItselfAfter150FramesWithoutASound) {
  loseWithVideo();
  int clicks = plays("snd_aceptar");
  frames(149);
  EXPECT_EQ(game().roomName(), "rm_juego");
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_replay");
  EXPECT_EQ(savedNumber("puntajetotal"), 77);
  EXPECT_EQ(plays("snd_aceptar"), clicks);
}

TEST_F(OfferTest, TheCloseButtonAndAnEarlyCloseEndTheRunOnce) {
  double balance = 0;
  for (bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton);
    loseWithVideo();
    balance += 77;
    int clicks = plays("snd_aceptar");
    if (closeButton) {
      ASSERT_TRUE(tapOn("cerrar_dobles_puntos"));
      EXPECT_EQ(plays("snd_aceptar"), clicks + 1);
    } else {
      session->ads().setWatch(false);
      down(960, 650);
      frames(1);
      up();
      ASSERT_TRUE(runUntilRoom("rm_replay", 100));
      EXPECT_TRUE(game().log().contains("El video de recompensas se cerro"));
      EXPECT_FALSE(game().log().contains("El video de recompensas se ha visto"));
    }
    EXPECT_EQ(game().roomName(), "rm_replay");
    EXPECT_EQ(savedNumber("puntajetotal"), balance);
    EXPECT_EQ(G().AnuncioMostrado, 0);
  }
}

TEST_F(MainModeTest, AFailedLoadIsLoggedAndRetried) {
  boot(1, "rm_juego");
  session->ads().setFill(false);
  down(300, 540);
  frames(3);
  EXPECT_TRUE(game().log().contains("No se cargo el video, error Code: 3"));
  int loads = 0;
  for (const auto& c : session->ads().calls()) loads += c.rfind("load_rewarded", 0) == 0;
  EXPECT_GE(loads, 2);
}

// With no advert to be had, the watcher's retries wait a second, then two, four ... up to a
// minute (the stand-in counts the wait); not one a frame.
TEST_F(MainModeTest, FailedLoadsAreRetriedLaterAndLater) {
  boot(1, "rm_juego");
  session->ads().setFill(false);
  down(300, 540);
  std::vector<int64_t> failures;
  auto failuresNow = [&] {
    int n = 0;
    for (const auto& l : game().log().lines()) n += l.rfind("No se cargo el video", 0) == 0;
    return n;
  };
  for (int f = 0; f < 60 + 120 + 240 + 30; ++f) {
    int before = failuresNow();
    frames(1);
    if (f == 0) {
      up();
      calm();
    }
    for (int n = failuresNow(); n > before; --n) failures.push_back(game().frameNumber());
  }
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_NEAR(double(failures[1] - failures[0]), 60, 1);
  EXPECT_NEAR(double(failures[2] - failures[1]), 120, 1);
  EXPECT_NEAR(double(failures[3] - failures[2]), 240, 1);
  // Loads that succeed again need no waiting.
  session->ads().setFill(true);
  frames(tk::ScriptedAds::kLoadFrames + 2);
  EXPECT_TRUE(session->ads().rewardedReady());
}

// --- pause ----------------------------------------------------------------------------------

TEST_F(MainModeTest, APausedRunKeepsItsTimersAndEverythingStandsStill) {
  startRun(300, 540);
  up();
  frames(10);
  personaje* p = player();  // suspended entities are out of the queries
  game().input().keyRelease(tk::kKeyBack);
  frames(1);
  ASSERT_TRUE(game().exists<sys_pausa>());
  auto before = control()->alarm;
  double px = p->x;
  EXPECT_FALSE(game().exists<reanudad_juego>());  // Back pauses without the resume button
  frames(600);
  tap(300, 540);  // taps do nothing while paused
  EXPECT_TRUE(game().exists<sys_pausa>());
  EXPECT_EQ(control()->alarm, before);
  EXPECT_TRUE(drewText("JUEGO EN PAUSA"));
  EXPECT_TRUE(drewText("Pulsa Atrás para continuar"));  // no button: the hint names the key
  expectPausedFieldDimmed();
  game().input().keyRelease(tk::kKeyBack);
  frames(1);
  EXPECT_FALSE(game().exists<sys_pausa>());
  EXPECT_EQ(control()->alarm, before);  // resumed after this frame's timers
  frames(1);
  for (int a = 0; a < tk::kAlarms; ++a)
    if (before[a] > 1) {
      EXPECT_EQ(control()->alarm[a], before[a] - 1) << a;
    }
  EXPECT_DOUBLE_EQ(player()->x, px);
}

TEST_F(MainModeTest, ThePauseButtonPausesWithAResumeButtonAndEitherWayResumes) {
  for (bool withBack : {false, true}) {
    SCOPED_TRACE(withBack);
    startRun(300, 540);
    up();
    calm();
    frames(1);
    ASSERT_TRUE(tapOn("control_pausa"));
    ASSERT_TRUE(game().exists<sys_pausa>());
    ASSERT_TRUE(game().exists<reanudad_juego>());
    frames(1);
    expectPausedFieldDimmed();
    EXPECT_TRUE(drewText("JUEGO EN PAUSA"));
    EXPECT_FALSE(drewText("Pulsa Atrás para continuar"));  // the resume button says it
    if (withBack) {
      game().input().keyRelease(tk::kKeyBack);
      frames(1);
    } else {
      ASSERT_TRUE(tapOn("reanudad_juego"));
    }
    EXPECT_FALSE(game().exists<sys_pausa>());
    EXPECT_FALSE(game().exists<reanudad_juego>());
    EXPECT_TRUE(game().exists<control_pausa>());
    // Every sound paused by the pause comes back.
    int pauses = 0, resumes = 0;
    for (const auto& c : session->audio().calls()) {
      pauses += c.op == "pause_all";
      resumes += c.op == "resume_all";
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
  }
}

TEST_F(MainModeTest, ThePauseButtonIsDrawnAboveEveryPlayObject) {
  startRun(300, 540);
  up();
  calm();
  // Everything a run has, created after the button and right over it.
  game().create<enemigo2>(1760, 140, -1).speed = 0;
  game().create<enemigoGrande>(1760, 140, -1).velocidad = 0;
  game().create<enemigoGrande2>(1760, 460, -1).velocidad = 0;
  game().create<balapopo>(1760, 140, -2);
  game().create<power_escudo>(1760, 140, -1);
  game().create<sangre>(1760, 140, -3);
  game().create<punto200>(1760, 140, -3);
  frames(1);
  const auto& ops = session->canvas().ops();
  auto pausa = session->canvas().spritesNamed("spr_pausa");
  ASSERT_EQ(pausa.size(), 1u);
  EXPECT_EQ(pausa[0], &ops.back());
  EXPECT_DOUBLE_EQ(pausa[0]->x, 1760);
  EXPECT_DOUBLE_EQ(pausa[0]->y, 140);
}

TEST_F(MainModeTest, TheBossBarStaysOnTheScreenWhileTheBossEnters) {
  struct Case {
    double x, y;
    double x1, y1;  // where the bar's top left corner is drawn
  } cases[] = {
      {1000, 600, 850, 280},   // well inside: over the boss as it always was
      {1920, 600, 1650, 280},  // entering: pulled left so its right end is 20 from the edge
      {1980, 700, 1650, 380},  // further out
      {1000, 300, 850, 20},    // high up: pulled down only
      {1920, 460, 1430, 140},  // at the pause button's height: pulled left of the button
      {1700, 330, 1550, 20},   // high, above the button: down only
      {1700, 420, 1430, 100},  // across the button: left of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    startRun(300, 540);
    up();
    calm();
    game().create<enemigoGrande2>(c.x, c.y, -1).velocidad = 0;
    frames(1);
    const tk::DrawOp* bar = nullptr;
    for (const auto& op : session->canvas().ops())
      if (op.kind == tk::DrawOp::HealthBar) bar = &op;
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->x, c.x1);
    EXPECT_DOUBLE_EQ(bar->y, c.y1);
    EXPECT_DOUBLE_EQ(bar->x2 - bar->x, 250);  // its size never changes
    EXPECT_DOUBLE_EQ(bar->y2 - bar->y, 30);
    EXPECT_GE(bar->y, 0);
    EXPECT_LE(bar->x2, 1920);
    const tk::Box pausa = game().first<control_pausa>()->box();
    EXPECT_FALSE(pausa.overlaps({bar->x, bar->y, bar->x2, bar->y2}));
  }
}

TEST_F(MainModeTest, BackBeforeTheRunStartsDoesNothing) {
  boot(1, "rm_juego");
  game().input().keyRelease(tk::kKeyBack);
  frames(1);
  EXPECT_FALSE(game().exists<sys_pausa>());
}

// --- instructions and effects ---------------------------------------------------------------

TEST_F(MainModeTest, EveryEntryShowsTheInstructionsAndCountsARun) {
  boot(1, "rm_juego");
  EXPECT_EQ(G().juegos, 1);
  frames(40);
  EXPECT_GT(count<bala_instrucciones>(), 0);
  EXPECT_TRUE(drewText("Desplázate para\nmoverte y\ndisparar"));
  const auto* demo = game().first<personaje_instrucciones>();
  double dx = demo->x, dy = demo->y;
  down(1000, 900);
  frames(1);
  EXPECT_EQ(count<bala_instrucciones>(), 0);
  EXPECT_EQ(count<instrucciones>(), 0);
  EXPECT_EQ(count<personaje_instrucciones>(), 0);
  ASSERT_NE(player(), nullptr);
  EXPECT_DOUBLE_EQ(player()->x, dx);  // where the demonstration stood, not a fixed place
  EXPECT_DOUBLE_EQ(player()->y, dy);
  EXPECT_EQ(game().first<control_pausa>()->x, 1760);
  EXPECT_EQ(game().first<control_pausa>()->y, 140);
  game().restartRoom();
  frames(1);
  EXPECT_EQ(G().juegos, 2);
}

TEST_F(MainModeTest, AnExplosionPlacesItsPiecesAboveAndLeftOfItsPoint) {
  startRun(300, 540);
  calm();
  crear_explosion(game(), 100, 100);
  int n = 0;
  game().each<pieza_explosion>([&](pieza_explosion& p) {
    ++n;
    EXPECT_GE(p.x, -50);
    EXPECT_LE(p.x, 100);
    EXPECT_GE(p.y, -50);
    EXPECT_LE(p.y, 100);
  });
  EXPECT_EQ(n, 20);
  frames(5);
  auto* c = game().first<control_explosion_particulas>();
  ASSERT_NE(c, nullptr);
  EXPECT_GT(game().particleSystem(c->sistema)->count(), 40u);
  frames(40);
  EXPECT_EQ(count<pieza_explosion>(), 0);
}

TEST_F(MainModeTest, ScorePopUpsFadeInTheirGreenWithADarkRim) {
  startRun(300, 540);
  up();
  calm();
  game().create<punto50>(800, 400, -3);
  for (int f = 1; f <= 3; ++f) {
    frames(1);
    const tk::DrawOp* pop = session->canvas().findText("+50");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->kind, tk::DrawOp::TextOutlined);
    EXPECT_EQ(pop->back, (tk::Color{20, 40, 20}));
    EXPECT_EQ(pop->color, (tk::Color{109, 192, 110}));
    EXPECT_NEAR(pop->alpha, 1 - 0.05 * f, 1e-9);  // the rim fades with the words
    EXPECT_EQ(pop->font, game().assets().font("ftn_puntaje"));
  }
  EXPECT_DOUBLE_EQ(session->canvas().text().alpha, 1);
}

using tronkel::test::Difference;
using tronkel::test::Picture;

// A busy frame of play (enemies, shots, two explosions at their fullest) pictured with the
// sprites blended by the canvas itself is the picture SDL's software renderer makes of it, but
// for rounding.
TEST_F(MainModeTest, ABusyFrameLooksTheSameWhoeverBlendsItsSprites) {
  using Sprites = tk::sdl::ShotRenderer::Sprites;
  Picture pictures[2];
  for (Sprites sprites : {Sprites::Ours, Sprites::Sdl}) {
    startRun(200, 540, 7);
    calm();
    ASSERT_NE(session->fonts(), nullptr);
    game().create<enemigoGrande2>(1600, 540, -1);
    for (int i = 0; i < 3; ++i) game().create<enemigoGrande>(1100 + 150 * i, 200 + 300 * i, -1);
    for (int i = 0; i < 20; ++i) game().create<enemigo2>(900 + 45 * i, 120 + 40 * i, -1);
    for (int i = 0; i < 30; ++i) game().create<bala1>(300 + 25 * i, 100 + 14 * i, -1);
    crear_explosion(game(), 700, 300);
    crear_explosion(game(), 900, 800);
    frames(13);
    tk::sdl::ShotRenderer shot(game().assets(), *session->fonts(), sprites);
    ASSERT_TRUE(shot.ok());
    shot.canvas().text() = session->canvas().text();
    game().backends().canvas = &shot.canvas();
    frames(1);
    game().backends().canvas = &session->canvas();
    std::string path = (dir.path() / "busy.png").string(), error;
    ASSERT_TRUE(shot.savePng(path, error)) << error;
    pictures[sprites == Sprites::Sdl] = loadPng(path);
  }
  // No channel of any pixel more than 8 levels apart, and at most one pixel in 5000 more than 2.
  Difference d = difference(pictures[0], pictures[1], 2);
  EXPECT_LE(d.largest, 8);
  EXPECT_LE(d.beyondSmall, size_t(tk::kDisplayWidth) * tk::kDisplayHeight / 5000);
}

TEST_F(MainModeTest, TheBackgroundShowsTheFrameOfItsCode) {
  for (int code : {0, 1, 2}) {
    make();
    G().codigofondojuego = code;
    session->start("rm_juego");
    frames(1);
    auto drawn = session->canvas().spritesNamed("spr_fondo_juego");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->frame, code);
  }
}

}  // namespace
}  // namespace tronkel::test
