// SPDX-License-Identifier: MIT
// The hidden mode driven headless: the tutorial and the first touch, the turning character and
// its bullets, the waves and the enemies that close in, the end of a run with and without the
// extra-life offer, the after-game screen with its submission, table and play again, and the
// menu entries of a player who owns every character.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "aftergame/replay.h"
#include "core/sound.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/perder_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "hiddenmode/tutorial.h"
#include "hiddenmode/vida_extra_oculto.h"
#include "leaderboard/envio_puntaje.h"
#include "leaderboard/highscore.h"
#include "leaderboard/verificar_actualizacion.h"
#include "mainmode/efectos.h"
#include "menus/etiquetas.h"
#include "menus/menu_botones.h"
#include "menus/pausa.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

// Covers the screen from its position rightward: every point under it is taken.
class cubierta : public tk::Entity {
  TK_KIND(cubierta, tk::Entity)

 public:
  void onCreate() override {
    mask = game().assets().sprite("spr_fondo_juego_oculto");
    xscale = 2;
  }
  void onDraw() override {}
};

constexpr const char* kSubmitHidden = "Tronkel/EnviarDatosJuegoOculto.php";
constexpr const char* kFetchHidden = "Tronkel/RecibirDatosJuegoOculto.php";

class HiddenModeTest : public GameTest {
 protected:
  void enter(uint64_t seed = 1) { boot(seed, "rm_JuegoOculto"); }
  // Starts the run with a finger down at (x, y); the finger stays down.
  void startRun(double x, double y, uint64_t seed = 1) {
    enter(seed);
    down(x, y);
    frames(1);
    ASSERT_NE(control(), nullptr);
  }
  // A run with the finger lifted and no waves: the tests place the enemies.
  void calmRun(uint64_t seed = 1) {
    startRun(1500, 540, seed);
    up();
    frames(1);
    control()->alarm[control_juego_oculto::kOleada] = -1;
    game().destroyAll<BalaOculto>();
  }
  // The controller, found even while it is suspended.
  control_juego_oculto* control() {
    for (const auto& e : game().entities())
      if (e->alive() && e->is<control_juego_oculto>())
        return static_cast<control_juego_oculto*>(e.get());
    return nullptr;
  }
  personaje_oculto* player() { return game().first<personaje_oculto>(); }
  template <class T>
  int count() {
    return game().count<T>();
  }
  // An enemy put on a point after its creation (which would move it away from the character).
  enemigo& enemyAt(double x, double y) {
    enemigo& e = game().create<enemigo>(x, y, -1);
    e.x = x;
    e.y = y;
    return e;
  }
  enemigo& enemyOnPlayer() { return enemyAt(player()->x, player()->y); }
  bool lives(int id) { return game().find(id) != nullptr; }
  bool drewText(const std::string& text) { return session->canvas().findText(text) != nullptr; }
  int plays(const std::string& sound) {
    return session->audio().playCount(game().assets().sound(sound));
  }
  int adsCalls(const std::string& call) {
    const auto& c = session->ads().calls();
    return int(std::count(c.begin(), c.end(), call));
  }
  std::vector<tk::FakeHttp::Request> requestsTo(const std::string& path) {
    std::vector<tk::FakeHttp::Request> out;
    for (const auto& r : session->http().requests())
      if (r.url.size() >= path.size() &&
          r.url.compare(r.url.size() - path.size(), path.size(), path) == 0)
        out.push_back(r);
    return out;
  }
};

// --- waiting for the first touch ------------------------------------------------------------

TEST_F(HiddenModeTest, BeforeTheFirstTouchOnlyTheTutorialMovesAndTheFirstTouchMayFire) {
  enter();
  frames(1);
  const tutorial* t = game().first<tutorial>();
  ASSERT_NE(t, nullptr);
  double x0 = t->x, y0 = t->y;
  frames(5);
  // Ten units a frame along the first stretch of its route, which leads down and left.
  EXPECT_NEAR(std::hypot(t->x - x0, t->y - y0), 50, 1e-6);
  EXPECT_LT(t->x, x0);
  EXPECT_GT(t->y, y0);
  frames(300);
  EXPECT_FALSE(game().exists<control_juego_oculto>());
  EXPECT_EQ(count<enemigo>(), 0);
  EXPECT_EQ(count<BalaOculto>(), 0);
  EXPECT_DOUBLE_EQ(player()->angle, 0);  // it does not turn either
  for (const tk::DrawOp* op : session->canvas().texts())
    EXPECT_EQ(op->text.rfind("Puntaje", 0), std::string::npos) << op->text;
  const tk::DrawOp* words = session->canvas().findText("Pulsa para disparar y mover tu dirección");
  ASSERT_NE(words, nullptr);
  EXPECT_DOUBLE_EQ(words->x, 960);
  EXPECT_DOUBLE_EQ(words->y, 300);
  EXPECT_EQ(words->color, tk::kBlack);
  EXPECT_EQ(words->font, game().assets().font("ftn_online_score"));
  EXPECT_EQ(words->halign, tk::HAlign::Center);
  EXPECT_EQ(words->valign, tk::VAlign::Middle);

  G().enviar_puntaje = 0;
  G().AnuncioMostrado = 1;
  G().puntos = 9;
  down(1500, 540);
  frames(1);
  EXPECT_FALSE(game().exists<tutorial>());
  ASSERT_NE(control(), nullptr);
  EXPECT_DOUBLE_EQ(control()->x, 960);
  EXPECT_DOUBLE_EQ(control()->y, 100);
  EXPECT_EQ(control()->depth, -2);
  EXPECT_EQ(G().enviar_puntaje, 1);
  EXPECT_EQ(G().AnuncioMostrado, 0);
  EXPECT_EQ(G().puntos, 0);
  EXPECT_EQ(count<BalaOculto>(), 1);  // the same touch already fired
  EXPECT_TRUE(drewText("Puntaje: 0"));
  EXPECT_EQ(adsCalls("load_interstitial"), 1);
  EXPECT_EQ(adsCalls("load_rewarded " + game().settings().ad_rewarded_id), 1);
}

// --- the character and its bullets ----------------------------------------------------------

TEST_F(HiddenModeTest, EachBulletTypeFiresItsKindTowardTheFingerEveryTenFrames) {
  const char* kinds[] = {"bala_oculto_1", "bala_oculto_2", "bala_oculto_5", "bala_oculto_4",
                         "bala_oculto_3"};
  for (int tipo = 0; tipo < 5; ++tipo) {
    SCOPED_TRACE(tipo);
    make();
    G().balaactual = tipo;
    G().personajeactual = 17;
    session->start("rm_JuegoOculto");
    EXPECT_EQ(player()->frame, 17);
    down(960, 140);  // straight above the character
    frames(1);
    ASSERT_EQ(count<BalaOculto>(), 1);
    const BalaOculto* b = game().first<BalaOculto>();
    EXPECT_STREQ(b->kindName(), kinds[tipo]);
    EXPECT_EQ(game().assets().spriteDef(b->sprite).name,
              std::string("spr_bala_oculto_") + (kinds[tipo] + 12));
    EXPECT_DOUBLE_EQ(b->speed, 20);
    EXPECT_LE(std::abs(b->direction - 90), 4.0);
    EXPECT_DOUBLE_EQ(b->angle, b->direction);
    frames(9);
    EXPECT_EQ(count<BalaOculto>(), 1);
    frames(1);
    EXPECT_EQ(count<BalaOculto>(), 2);
  }
}

TEST_F(HiddenModeTest, TheCharacterTurnsTowardTheFingerAndNeverMoves) {
  startRun(1500, 540);
  EXPECT_DOUBLE_EQ(player()->angle, -90);  // the picture faces up: a finger held turns it
  move(960, 1000);
  frames(1);
  EXPECT_DOUBLE_EQ(player()->angle, 270 - 90);
  up();
  frames(1);
  EXPECT_DOUBLE_EQ(player()->angle, 270);  // lifted: the direction itself
  EXPECT_DOUBLE_EQ(player()->x, 960);
  EXPECT_DOUBLE_EQ(player()->y, 540);
  int shots = count<BalaOculto>();
  frames(30);
  EXPECT_EQ(count<BalaOculto>(), shots);
}

TEST_F(HiddenModeTest, AShotEnemyIsOnePointAndTakesTheBulletWithIt) {
  startRun(1500, 540);
  up();
  control()->alarm[control_juego_oculto::kOleada] = -1;
  BalaOculto* b = game().first<BalaOculto>();
  ASSERT_NE(b, nullptr);
  int bullet = b->id();
  int enemy = enemyAt(b->x + 40, b->y).id();
  frames(2);
  EXPECT_FALSE(lives(bullet));
  EXPECT_FALSE(lives(enemy));
  EXPECT_EQ(G().puntos, 1);
  EXPECT_EQ(plays("snd_golpe"), 1);
  EXPECT_TRUE(drewText("Puntaje: 1"));
}

TEST_F(HiddenModeTest, WithSoundOffNeitherAHitNorTheCharactersDeathPlays) {
  startRun(1500, 540);
  up();
  G().sonido = 0;
  control()->alarm[control_juego_oculto::kOleada] = -1;
  BalaOculto* b = game().first<BalaOculto>();
  ASSERT_NE(b, nullptr);
  enemyAt(b->x + 40, b->y);
  frames(2);
  ASSERT_EQ(G().puntos, 1);
  enemyOnPlayer();
  frames(1);
  ASSERT_EQ(player(), nullptr);
  for (const auto& c : session->audio().calls()) EXPECT_NE(c.op, "play") << c.sound;
}

TEST_F(HiddenModeTest, BulletsLeavingTheScreenAreRemoved) {
  startRun(1900, 540);
  up();
  frames(1);
  ASSERT_EQ(count<BalaOculto>(), 1);
  frames(60);
  EXPECT_EQ(count<BalaOculto>(), 0);
}

// --- waves ----------------------------------------------------------------------------------

TEST_F(HiddenModeTest, TheFirstWaveComesTenFramesAfterTheTouchAndTheNextOnes150To300Apart) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    startRun(1500, 540, seed);
    up();
    // Without the character nobody is moved away and nobody walks: every enemy stays put.
    game().destroyAll<personaje_oculto>();
    game().destroyAll<BalaOculto>();
    int size = control()->oleada;
    EXPECT_TRUE(size == 5 || size == 6 || size == 7 || size == 10) << size;
    frames(9);
    EXPECT_EQ(count<enemigo>(), 0);
    frames(1);  // the tenth frame after the touch's
    // An attempt may fall on an enemy of its own wave and be dropped.
    auto checkWave = [&](int wanted) {
      int n = count<enemigo>();
      EXPECT_GE(n, 1);
      EXPECT_LE(n, wanted);
      game().each<enemigo>([](enemigo& e) {
        EXPECT_TRUE((e.x >= 0 && e.x <= 600) || (e.x >= 1320 && e.x <= 1920)) << e.x;
        EXPECT_TRUE(e.y >= 0 && e.y <= 1080) << e.y;
      });
      game().destroyAll<enemigo>();
    };
    checkWave(size);
    const std::set<int> sizes{5, 6, 7, 9, 10, 11, 12};
    const std::set<int> gaps{150, 200, 250, 300};
    for (int wave = 0; wave < 4; ++wave) {
      size = control()->oleada;
      EXPECT_TRUE(sizes.count(size)) << size;
      int gap = 0;
      while (count<enemigo>() == 0 && gap < 400) {
        frames(1);
        ++gap;
      }
      EXPECT_TRUE(gaps.count(gap)) << gap;
      checkWave(size);
    }
  }
}

TEST_F(HiddenModeTest, AnAttemptOnACoveredPointIsDropped) {
  struct Case {
    double coverFrom;  // the cover reaches from here to the right
    bool leftOnly;     // the enemies that come all stand in the left band
  };
  for (Case c : {Case{-10, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.coverFrom);
    startRun(1500, 540);
    up();
    game().destroyAll<personaje_oculto>();
    game().destroyAll<BalaOculto>();
    game().create<cubierta>(c.coverFrom, 0, 20);
    int total = 0;
    for (int wave = 0; wave < 5; ++wave) {
      total += control()->oleada;
      control()->alarm[control_juego_oculto::kOleada] = 1;
      frames(1);
    }
    if (c.leftOnly) {
      EXPECT_GT(count<enemigo>(), 0);
      EXPECT_LT(count<enemigo>(), total);  // about half the attempts were lost
      game().each<enemigo>([](enemigo& e) { EXPECT_LE(e.x, 600); });
    } else {
      EXPECT_EQ(count<enemigo>(), 0);
    }
  }
}

// --- enemies --------------------------------------------------------------------------------

TEST_F(HiddenModeTest, ANewEnemyCloserThan800IsMovedAwayAndAFarOneStays) {
  calmRun();
  const personaje_oculto& p = *player();
  struct Case {
    double x, y;
    bool moves;
  };
  for (Case c : {Case{960, 540, true}, Case{1320, 540, true}, Case{600, 100, true},
                 Case{300, 900, true}, Case{0, 0, false}, Case{1920, 1080, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    enemigo& e = game().create<enemigo>(c.x, c.y, -1);
    EXPECT_GT(e.distanceToBox(p), 800);
    EXPECT_EQ(e.x != c.x || e.y != c.y, c.moves);
    EXPECT_TRUE(e.x >= 0 && e.x <= 1920 && e.y >= 0 && e.y <= 1080);
  }
}

TEST_F(HiddenModeTest, WithNoPlaceFarEnoughAnEnemyTakesTheFarthestItTried) {
  calmRun();
  personaje_oculto& p = *player();
  // The character's box now fills the middle: no point of the field is 800 away from it.
  p.xscale = p.yscale = 8;
  enemigo& e = game().create<enemigo>(960, 540, -1);
  double d = e.distanceToBox(p);
  EXPECT_LE(d, 800);
  EXPECT_GT(d, 450);  // out toward a corner, not where it was made
  EXPECT_TRUE(e.x >= 0 && e.x <= 1920 && e.y >= 0 && e.y <= 1080);
}

TEST_F(HiddenModeTest, AnEnemyClosesInAtTwoAndAHalfAndIsDrawnSmallFacingItsWay) {
  calmRun();
  enemigo& e = enemyAt(100, 540);
  // Its contact box is half of its own picture's.
  const tk::SpriteDef& own = game().assets().spriteDef(e.sprite);
  EXPECT_EQ(own.name, "spr_enemigo");
  EXPECT_DOUBLE_EQ(e.box().right - e.box().left, (own.bbox.right - own.bbox.left) / 2);
  frames(1);
  EXPECT_DOUBLE_EQ(e.x, 102.5);
  EXPECT_DOUBLE_EQ(e.y, 540);
  EXPECT_DOUBLE_EQ(e.direction, 0);
  EXPECT_DOUBLE_EQ(e.angle, -180);
  auto drawn = session->canvas().spritesNamed("spr_enemigo2");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn[0]->x, 102.5);
  EXPECT_DOUBLE_EQ(drawn[0]->xscale, 0.4);
  EXPECT_DOUBLE_EQ(drawn[0]->yscale, 0.4);
  EXPECT_DOUBLE_EQ(drawn[0]->angle, -180);
  EXPECT_DOUBLE_EQ(drawn[0]->alpha, 1);
  EXPECT_EQ(drawn[0]->color, tk::kWhite);
  EXPECT_TRUE(session->canvas().spritesNamed("spr_enemigo").empty());
  enemigo& below = enemyAt(960, 1000);
  frames(1);
  EXPECT_DOUBLE_EQ(below.y, 997.5);
  EXPECT_DOUBLE_EQ(below.angle, 90 - 180);
}

// --- the end of a run without an offer --------------------------------------------------------

TEST_F(HiddenModeTest, WithoutAnOfferEverythingStandsStillWhileWavesGoOnAndTheRunIsSavedOnce) {
  writeSave({{"puntajetotal", 300.0}});
  calmRun();
  G().puntos = 4;
  enemigo& other = enemyAt(200, 200);
  int killer = enemyOnPlayer().id();
  frames(1);
  EXPECT_EQ(player(), nullptr);
  EXPECT_FALSE(game().exists<boton_vida_extra_oculto>());
  EXPECT_TRUE(lives(killer));  // the enemy itself stays
  EXPECT_EQ(count<pieza_explosion>(), 20);
  EXPECT_EQ(plays("snd_muerte_personaje"), 1);
  double ox = other.x, oy = other.y;
  // A wave still comes; the enemies stand; a late bullet does not take the enemy that ends it.
  control()->alarm[control_juego_oculto::kOleada] = 5;
  game().create<bala_oculto_1>(game().find(killer)->x, game().find(killer)->y, -1).speed = 0;
  frames(10);
  EXPECT_GT(count<enemigo>(), 2);
  EXPECT_TRUE(lives(killer));
  EXPECT_DOUBLE_EQ(other.x, ox);
  EXPECT_DOUBLE_EQ(other.y, oy);
  frames(19);
  EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_perder_juego_oculto");
  EXPECT_EQ(savedNumber("puntajetotal"), 304);
  EXPECT_EQ(G().dinerototal, 304);
}

TEST_F(HiddenModeTest, TheResultSavingRaisesOnlyBeatenBestsAndAlwaysEndsOnTheAfterGameScreen) {
  struct Case {
    int64_t puntos, savedBest, seasonBest;
    double balance;
    int64_t best, season;  // what the two bests are afterwards
  };
  const Case cases[] = {
      {0, 0, 0, 250, 0, 0},       // nothing to raise, nothing added
      {30, 50, 10, 250, 50, 30},  // only the season best is beaten
      {60, 50, 70, 0, 60, 70},    // only the personal best (read from the file) is beaten
      {80, 0, 0, 1000, 80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.puntos);
    std::filesystem::remove(dir.path() / "control.ini");
    std::map<std::string, IniValue> keys{{"puntajetotal", c.balance},
                                         {"puntajeonlineoculto", double(c.seasonBest)}};
    if (c.savedBest) keys["puntajeoculto"] = double(c.savedBest);
    writeSave(keys);
    calmRun();
    G().puntajeoculto = 0;  // the file's best counts, not the global
    G().puntajeMaxTemporadaOculto = c.seasonBest;
    G().puntos = c.puntos;
    enemyOnPlayer();
    ASSERT_TRUE(runUntilRoom("rm_perder_juego_oculto", 40));
    EXPECT_EQ(G().dinerototal, int64_t(c.balance) + c.puntos);
    EXPECT_EQ(savedNumber("puntajetotal"), c.balance + double(c.puntos));
    EXPECT_EQ(G().puntajeMaxTemporadaOculto, c.season);
    EXPECT_EQ(savedNumber("puntajeonlineoculto"), double(c.season));
    EXPECT_EQ(savedNumber("puntajeoculto").value_or(0), double(c.best));
    EXPECT_EQ(G().puntajeoculto, c.puntos > c.savedBest ? c.best : 0);
    EXPECT_EQ(savedNumber("puntaje"), std::nullopt);  // the main mode's bests are not touched
  }
}

// --- the extra-life offer ---------------------------------------------------------------------

class HiddenOfferTest : public HiddenModeTest {
 protected:
  // A run with a video ready, reached by an enemy; a second enemy stands elsewhere.
  void loseWithVideo() {
    enter();
    session->ads().setFill(true);
    down(1500, 540);
    frames(1);
    up();
    frames(31);  // the run's load is ready
    ASSERT_TRUE(session->ads().rewardedReady());
    game().destroyAll<enemigo>();
    control()->alarm[control_juego_oculto::kOleada] = 4000;
    G().puntos = 21;
    game().create<bala_oculto_2>(100, 900, -1).speed = 0;
    bystander = enemyAt(200, 200).id();
    enemyOnPlayer();
    frames(1);
    ASSERT_TRUE(game().exists<boton_vida_extra_oculto>());
    alarmBefore = control()->alarm[control_juego_oculto::kOleada];
  }
  int bystander = 0;
  int alarmBefore = 0;
};

TEST_F(HiddenOfferTest, TheOfferRemovesTheCharacterAndBulletsAndSuspendsTheController) {
  loseWithVideo();
  const auto* offer = game().first<boton_vida_extra_oculto>();
  EXPECT_DOUBLE_EQ(offer->x, 960);
  EXPECT_DOUBLE_EQ(offer->y, 650);
  const auto* close = game().first<cerrar_dobles_puntos_oculto>();
  ASSERT_NE(close, nullptr);
  EXPECT_DOUBLE_EQ(close->x, 660);
  EXPECT_DOUBLE_EQ(close->y, 340);
  // The offer, its countdown and its close button are drawn over the explosion's smoke.
  frames(1);
  const auto& ops = session->canvas().ops();
  auto lastOf = [&](const char* name) {
    const tk::SpriteId id = game().assets().sprite(name);
    int at = -1;
    for (size_t i = 0; i < ops.size(); ++i)
      if (ops[i].kind == tk::DrawOp::Sprite && ops[i].sprite == id) at = int(i);
    return at;
  };
  int countdown = -1;
  for (size_t i = 0; i < ops.size(); ++i)
    if (ops[i].kind == tk::DrawOp::Text && !ops[i].text.empty() &&
        ops[i].text.find_first_not_of("0123456789") == std::string::npos)
      countdown = int(i);
  ASSERT_GE(lastOf("spr_humo"), 0);
  EXPECT_GT(lastOf("spr_fondo_pundos_dobles"), lastOf("spr_humo"));
  EXPECT_GT(lastOf("spr_fondo_pundos_dobles"), lastOf("spr_explosion_centro"));
  EXPECT_GT(countdown, lastOf("spr_humo"));
  EXPECT_EQ(player(), nullptr);
  EXPECT_EQ(count<BalaOculto>(), 0);
  EXPECT_EQ(count<pieza_explosion>(), 20);
  EXPECT_EQ(plays("snd_muerte_personaje"), 1);
  EXPECT_FALSE(control()->active());
  EXPECT_TRUE(lives(bystander));
  frames(100);
  EXPECT_FALSE(drewText("Puntaje: 21"));
  EXPECT_EQ(control()->alarm[control_juego_oculto::kOleada], alarmBefore);
  EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
}

// The finger that steered the character is still down when the run is lost: resting where the
// offer comes up, it opens no video; a press after the offer appeared does.
TEST_F(HiddenOfferTest, AFingerHeldThroughTheLossDoesNotOpenTheVideo) {
  enter();
  session->ads().setFill(true);
  down(960, 650);
  frames(32);  // the run's load is ready; the finger stays down
  ASSERT_TRUE(session->ads().rewardedReady());
  game().destroyAll<enemigo>();
  control()->alarm[control_juego_oculto::kOleada] = 4000;
  enemyOnPlayer();
  frames(1);
  ASSERT_TRUE(game().exists<boton_vida_extra_oculto>());
  ASSERT_TRUE(game().input().down());
  ASSERT_TRUE(game().first<boton_vida_extra_oculto>()->box().contains(960, 650));
  frames(20);
  EXPECT_EQ(session->ads().rewardedShown(), 0);
  up();
  frames(1);
  down(960, 650);
  frames(1);
  up();
  EXPECT_EQ(session->ads().rewardedShown(), 1);
}

TEST_F(HiddenOfferTest, AWatchedVideoClearsTheEnemiesAndTheNextContactEndsTheRunWithoutOffer) {
  writeSave({{"puntajetotal", 100.0}});
  loseWithVideo();
  int loads = adsCalls("load_rewarded " + game().settings().ad_rewarded_id);
  session->ads().setWatch(true);
  down(960, 650);
  frames(1);
  up();
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  for (int f = 0; f < 200 && game().exists<boton_vida_extra_oculto>(); ++f) frames(1);
  ASSERT_FALSE(game().exists<boton_vida_extra_oculto>());
  EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
  EXPECT_FALSE(game().exists<cerrar_dobles_puntos_oculto>());
  EXPECT_FALSE(lives(bystander));
  ASSERT_NE(player(), nullptr);
  EXPECT_DOUBLE_EQ(player()->x, 960);
  EXPECT_DOUBLE_EQ(player()->y, 540);
  EXPECT_EQ(player()->depth, -1);
  EXPECT_TRUE(control()->active());
  EXPECT_EQ(control()->alarm[control_juego_oculto::kOleada], alarmBefore - 1);
  EXPECT_EQ(G().puntos, 21);
  EXPECT_EQ(G().AnuncioMostrado, 1);
  EXPECT_EQ(adsCalls("load_rewarded " + game().settings().ad_rewarded_id), loads + 1);
  EXPECT_TRUE(game().log().contains("El video de recompensas se ha visto"));
  EXPECT_FALSE(game().log().contains("El video de recompensas se cerro"));
  // With a video ready again, the next enemy still ends the run.
  frames(40);
  ASSERT_TRUE(session->ads().rewardedReady());
  enemyOnPlayer();
  frames(1);
  EXPECT_FALSE(game().exists<boton_vida_extra_oculto>());
  ASSERT_TRUE(runUntilRoom("rm_perder_juego_oculto", 31));
  EXPECT_EQ(savedNumber("puntajetotal"), 121);
}

TEST_F(HiddenOfferTest, AWatchedVideoWithoutTheGrantedAmountLeavesTheCloseButton) {
  loseWithVideo();
  game().post(tk::AsyncEvent::ads("watched", 0));
  frames(1);
  EXPECT_FALSE(game().exists<boton_vida_extra_oculto>());
  EXPECT_TRUE(game().exists<cerrar_dobles_puntos_oculto>());
  EXPECT_FALSE(lives(bystander));
  EXPECT_NE(player(), nullptr);
  EXPECT_TRUE(control()->active());
  EXPECT_EQ(G().AnuncioMostrado, 1);
}

TEST_F(HiddenOfferTest, EveryDeclineSavesOnceAndEndsOnTheAfterGameScreenWithoutASound) {
  enum class Way { Countdown, CloseButton, VideoClosed };
  double balance = 0;
  for (Way way : {Way::Countdown, Way::CloseButton, Way::VideoClosed}) {
    SCOPED_TRACE(int(way));
    loseWithVideo();
    balance += 21;
    int clicks = plays("snd_aceptar");
    int loads = adsCalls("load_rewarded " + game().settings().ad_rewarded_id);
    switch (way) {
      case Way::Countdown:
        frames(149);
        EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
        frames(1);
        break;
      case Way::CloseButton:
        ASSERT_TRUE(tapOn("cerrar_dobles_puntos_oculto"));
        break;
      case Way::VideoClosed:
        session->ads().setWatch(false);
        down(960, 650);
        frames(1);
        up();
        ASSERT_TRUE(runUntilRoom("rm_perder_juego_oculto", 100));
        EXPECT_TRUE(game().log().contains("El video de recompensas se cerro"));
        EXPECT_EQ(adsCalls("load_rewarded " + game().settings().ad_rewarded_id), loads + 1);
        break;
    }
    EXPECT_EQ(game().roomName(), "rm_perder_juego_oculto");
    EXPECT_EQ(savedNumber("puntajetotal"), balance);
    EXPECT_EQ(G().AnuncioMostrado, 0);
    EXPECT_EQ(plays("snd_aceptar"), clicks);
    if (way != Way::VideoClosed) {
      EXPECT_EQ(adsCalls("load_rewarded " + game().settings().ad_rewarded_id), loads);
    }
  }
}

// --- the after-game screen --------------------------------------------------------------------

class HiddenAfterGameTest : public HiddenModeTest {
 protected:
  // Ends a run of `puntos` with no offer, so the screen opens as after any lost run.
  void loseRun(int64_t puntos, bool adsReady = false, int64_t iduseroculto = -1) {
    enter();
    session->ads().setFill(adsReady);
    G().nombreusuario = "Lince";
    G().iduseroculto = iduseroculto;
    G().iduser = 57;
    down(1500, 540);
    frames(1);
    up();
    control()->alarm[control_juego_oculto::kOleada] = -1;
    frames(31);
    G().AnuncioMostrado = 1;
    G().puntos = puntos;
    enemyOnPlayer();
    ASSERT_TRUE(runUntilRoom("rm_perder_juego_oculto", 40));
  }
};

TEST_F(HiddenAfterGameTest, TheScreenSubmitsTheHiddenSeasonBestAndShowsAnAdvertWhateverTheScore) {
  loseRun(900, true, 33);
  auto sent = requestsTo(kSubmitHidden);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "id=33&NombreUsuario=TGluY2U%3D&puntaje=900&secret_key=" +
                              game().settings().server_secret);
  EXPECT_TRUE(requestsTo("Tronkel/EnviarDatos.php").empty());
  auto fetched = requestsTo(kFetchHidden);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].body, "id=33&no_lines=10&secret_key=" + game().settings().server_secret);
  EXPECT_EQ(session->ads().interstitialsShown(), 1);  // no threshold in the hidden mode
  frames(1);
  EXPECT_FALSE(session->canvas().spritesNamed("spr_highscore_juego_oculto").empty());
  EXPECT_TRUE(drewText("900"));
  EXPECT_TRUE(game().exists<replay_juego_oculto>());
  EXPECT_TRUE(game().exists<cerrar>());

  // "1_0": the screen is rebuilt once and submits nothing more.
  const int panel = game().first<highscore_juego_oculto>()->id();
  session->http().answer(sent[0].handle, 0, "1_0");
  frames(2);
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_NE(game().first<highscore_juego_oculto>()->id(), panel);
  EXPECT_EQ(requestsTo(kSubmitHidden).size(), 1u);
  EXPECT_EQ(session->ads().interstitialsShown(), 1);
  EXPECT_TRUE(game().log().contains("SE RESETEO LA ROOM"));
  EXPECT_EQ(game().roomName(), "rm_perder_juego_oculto");
}

TEST_F(HiddenAfterGameTest, ANewHiddenIdIsSavedWithoutACheckerAndWithoutARebuild) {
  loseRun(12);
  auto sent = requestsTo(kSubmitHidden);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body.rfind("NombreUsuario=", 0), 0u);  // no id yet
  const int panel = game().first<highscore_juego_oculto>()->id();
  session->http().answer(sent[0].handle, 0, "1_77");
  frames(2);
  EXPECT_EQ(G().iduseroculto, 77);
  EXPECT_EQ(savedNumber("idjuegooculto"), 77);
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_EQ(game().first<highscore_juego_oculto>()->id(), panel);
  EXPECT_FALSE(game().exists<verificar_actualizacion_puntaje>());
  EXPECT_FALSE(game().exists<verificar_actualizacion_puntaje_oculto>());
  EXPECT_TRUE(game().log().contains("EL NUEVO IDE ES DEL JUEGO OCULTO ES: 77"));
  EXPECT_EQ(session->ads().interstitialsShown(), 0);  // none was ready
}

TEST_F(HiddenAfterGameTest, PlayAgainPausesTheSongOnlyWithSoundOnAndTheMenuButtonLeadsBack) {
  for (int sonido : {1, 0}) {
    SCOPED_TRACE(sonido);
    loseRun(3);
    G().sonido = sonido;
    tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
    session->audio().play(song, true);
    int clicks = plays("snd_aceptar");
    ASSERT_TRUE(tapOn("replay_juego_oculto"));
    EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
    EXPECT_TRUE(game().exists<tutorial>());
    EXPECT_EQ(session->audio().isPaused(song), sonido == 1);
    EXPECT_EQ(plays("snd_aceptar"), clicks + sonido);
  }
  loseRun(3);
  ASSERT_TRUE(tapOn("cerrar"));
  EXPECT_EQ(game().roomName(), "rm_menu");
}

// --- the menu ---------------------------------------------------------------------------------

TEST_F(HiddenModeTest, OwningEveryCharacterShowsTheHiddenEntriesOnTheMenu) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    std::filesystem::remove(dir.path() / "control.ini");
    std::map<std::string, IniValue> keys{{"usuario", std::string("Lince")}};
    for (int n = 2; n <= 40; ++n) keys["personaje" + std::to_string(n)] = 1.0;
    if (!all) keys["personaje40"] = 0.0;
    writeSave(keys);
    boot();
    ASSERT_TRUE(runUntilRoom("rm_menu"));
    frames(1);
    EXPECT_EQ(game().exists<boton_play_oculto>(), all);
    EXPECT_EQ(game().exists<mejor_puntaje_oculto>(), all);
    EXPECT_EQ(game().exists<mejor_puntaje_temporada_oculto>(), all);
    if (!all) continue;
    tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
    ASSERT_TRUE(tapOn("boton_play_oculto"));
    EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
    EXPECT_TRUE(session->audio().isPlaying(song));  // the song goes on into the mode
  }
}

}  // namespace
}  // namespace tronkel::test
