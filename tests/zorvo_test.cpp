// SPDX-License-Identifier: MIT
// The Zorvo mode driven headless: the instructions, the character's line, the waves, hearts and
// pacmans, the end of a run and its saving, the extra-life offer, the after-game screen.
#include <fstream>
#include <functional>
#include <set>

#include "core/sound.h"
#include "hiddenmode/control_juego_oculto.h"
#include "mainmode/efectos.h"
#include "menus/pausa.h"
#include "tests/support/game_fixture.h"
#include "zorvomode/instrucciones_zorvo.h"
#include "zorvomode/juego_zorvo.h"
#include "zorvomode/replay_zorvo.h"
#include "zorvomode/vida_extra_zorvo.h"

namespace tronkel::test {
namespace {

class ZorvoTest : public GameTest {
 protected:
  // Enters rm_juegoZorvo and starts the run with a finger down at (x, y); the finger stays down.
  void startRun(double x = 960, double y = 700, bool ads = false) {
    boot(1, "rm_juegoZorvo");
    session->ads().setFill(ads);
    down(x, y);
    frames(1);
    ASSERT_NE(control(), nullptr);
    ASSERT_NE(player(), nullptr);
  }
  // No wave falls (the tests that want one set the timer again).
  void calm() { control()->alarm[control_juego_zorvo::kOleada] = -1; }
  // The controller, found even while it is frozen.
  control_juego_zorvo* control() {
    for (const auto& e : game().entities())
      if (e->alive() && e->is<control_juego_zorvo>())
        return static_cast<control_juego_zorvo*>(e.get());
    return nullptr;
  }
  personaje_zorvo* player() { return game().first<personaje_zorvo>(); }
  template <class T>
  int count() {
    return game().count<T>();
  }
  // Something falling right onto the character, at the given speed.
  template <class T>
  T& ontoPlayer(int speed = 0) {
    T& e = game().create<T>(player()->x, player()->y, -1);
    e.velocidadcorazon = speed;
    return e;
  }
  int plays(const std::string& sound) {
    return session->audio().playCount(game().assets().sound(sound));
  }
  const tk::DrawOp* drewText(const std::string& text) { return session->canvas().findText(text); }
  int loads() {
    int n = 0;
    for (const auto& c : session->ads().calls()) n += c.rfind("load_rewarded", 0) == 0;
    return n;
  }
  // Ends the run by a pacman left standing on the character; true once on the after-game screen.
  bool loseNow(int limit = 31) {
    ontoPlayer<enemigo1_zorvo>();
    return runUntilRoom("rm_replay_juego_zorvo", limit);
  }
};

// --- the instructions and the character -----------------------------------------------------

TEST_F(ZorvoTest, TheInstructionsGoBackAndForthUntilTheFirstTouchStartsTheRun) {
  boot(1, "rm_juegoZorvo");
  instruciones_zorvo* ins = game().first<instruciones_zorvo>();
  ASSERT_NE(ins, nullptr);
  ASSERT_NE(player(), nullptr);
  const double x0 = ins->x, y0 = ins->y, length = path_instrucciones_zorvo().length();
  // At 10 a frame to the far end, back to the start, and out again: it reverses at both ends.
  std::vector<double> xs;
  for (int f = 0; f < 100; ++f) {
    frames(1);
    xs.push_back(ins->x);
    EXPECT_DOUBLE_EQ(ins->y, y0);
  }
  EXPECT_NEAR(xs[0], x0 + 10, 1e-9);
  EXPECT_NEAR(xs[23], x0 + length, 1e-9);
  EXPECT_NEAR(xs[47], x0, 1e-9);
  EXPECT_NEAR(xs[71], x0 + length, 1e-9);
  EXPECT_NEAR(xs[95], x0, 1e-9);
  EXPECT_NEAR(xs[99], x0 + 40, 1e-9);
  EXPECT_GE(*std::min_element(xs.begin(), xs.end()), x0 - 1e-9);
  EXPECT_LE(*std::max_element(xs.begin(), xs.end()), x0 + length + 1e-9);
  EXPECT_EQ(control(), nullptr);
  const tk::DrawOp* text =
      drewText("Toma los corazones y no los pacmans.\nDesplázate para moverte");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->x, 960);
  EXPECT_EQ(text->y, 250);
  EXPECT_EQ(text->color, tk::kBlack);
  auto picture = session->canvas().spritesNamed("spr_instruccions_zorvo");
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0]->x, 960);
  EXPECT_EQ(picture[0]->y, 430);

  down(300, 100);
  frames(1);
  EXPECT_EQ(count<instruciones_zorvo>(), 0);
  ASSERT_NE(control(), nullptr);
  EXPECT_EQ(control()->x, 0);
  EXPECT_EQ(control()->depth, 0);
  EXPECT_DOUBLE_EQ(player()->x, 300);
  EXPECT_DOUBLE_EQ(player()->y, kLineaZorvo);
  // Nothing falls before the first wave, 150 frames after the touch.
  up();
  frames(149);
  EXPECT_EQ(count<CaidaZorvo>(), 0);
  frames(1);
  EXPECT_GT(count<CaidaZorvo>(), 0);
}

TEST_F(ZorvoTest, TheCharacterFollowsTheFingerAlongItsLineInsideItsBand) {
  startRun();
  calm();
  G().personajeactual = 23;
  game().create<personaje_zorvo>(500, kLineaZorvo, -1);
  EXPECT_EQ(game().entities().back()->frame, 23);
  game().entities().back()->destroy();
  struct Case {
    double fingerX, fingerY, x;
  } cases[] = {{-300, 500, 80},   {40, 1000, 80},    {80, 0, 80},      {700, 200, 700},
               {1840, 900, 1840}, {1900, 700, 1840}, {2600, -50, 1840}};
  for (const Case& c : cases) {
    move(c.fingerX, c.fingerY);
    frames(1);
    EXPECT_DOUBLE_EQ(player()->x, c.x) << c.fingerX;
    EXPECT_DOUBLE_EQ(player()->y, kLineaZorvo) << c.fingerX;
  }
  // A lifted finger leaves it where it stands.
  move(600, 700);
  frames(1);
  up();
  frames(10);
  EXPECT_DOUBLE_EQ(player()->x, 600);
}

// --- the waves ---------------------------------------------------------------------------------

TEST_F(ZorvoTest, TheWavesComeEvery150MinusKFramesAndFromThe90thEvery60) {
  startRun();
  up();
  const control_juego_zorvo* c = control();
  EXPECT_GE(c->cantidadcorazones, 3);
  EXPECT_LE(c->cantidadcorazones, 5);
  EXPECT_GE(c->cantidadpacmans, 5);
  EXPECT_LE(c->cantidadpacmans, 10);
  std::vector<int> waits;  // frames before each wave, from the touch
  int since = 0;
  while (waits.size() < 100) {
    frames(1);
    ++since;
    if (count<CaidaZorvo>() == 0) continue;
    waits.push_back(since);
    since = 0;
    game().destroyAll<CaidaZorvo>();  // nothing reaches the character
    if (waits.size() == 90) {
      EXPECT_EQ(control()->velocidadnuevositems, 60);
    }
  }
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(waits[0], 150);
  for (size_t k = 1; k < waits.size(); ++k)
    EXPECT_EQ(waits[k], std::max(60, 150 - int(k))) << "before wave " << k + 1;
  EXPECT_EQ(control()->velocidadnuevositems, 60);
}

// Every run draws 3 to 5 hearts and 5 to 10 pacmans a wave, each count as likely.
TEST_F(ZorvoTest, EachRunDrawsThreeToFiveHeartsAndFiveToTenPacmans) {
  startRun();
  std::set<int> hearts, pacmans;
  for (int i = 0; i < 200; ++i) {
    auto& c = game().create<control_juego_zorvo>(0, 0, 0);
    hearts.insert(c.cantidadcorazones);
    pacmans.insert(c.cantidadpacmans);
    c.destroy();
  }
  EXPECT_EQ(hearts, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(pacmans, (std::set<int>{5, 6, 7, 8, 9, 10}));
}

// A run since start-up that follows one whose video was watched gets its offer again.
TEST_F(ZorvoTest, ARunStartsWithItsOfferUnused) {
  boot(1, "rm_juegoZorvo");
  G().AnuncioMostrado = 1;  // the last run's extra life
  down(960, 700);
  frames(1);
  ASSERT_NE(control(), nullptr);
  EXPECT_EQ(G().AnuncioMostrado, 0);
}

TEST_F(ZorvoTest, AWaveFallsOnlyWhereNothingStandsAndHeartsAreSownFirst) {
  startRun();
  calm();
  // Far more than the line holds, so that points are contested.
  control()->cantidadcorazones = 60;
  control()->cantidadpacmans = 60;
  control()->alarm[control_juego_zorvo::kOleada] = 1;
  frames(1);
  std::vector<CaidaZorvo*> wave;
  game().each<CaidaZorvo>([&](CaidaZorvo& e) { wave.push_back(&e); });
  int hearts = count<corazon_zorvo>(), pacmans = count<enemigo1_zorvo>();
  EXPECT_GT(hearts, 5);
  EXPECT_LT(hearts, 60);
  EXPECT_GT(pacmans, 0);
  EXPECT_LT(pacmans, 60);
  int lastHeart = 0, firstPacman = INT32_MAX;
  for (CaidaZorvo* e : wave) {
    EXPECT_GE(e->x, 100);
    EXPECT_LE(e->x, 1820);
    EXPECT_GE(e->velocidadcorazon, 5);
    EXPECT_LE(e->velocidadcorazon, 10);
    EXPECT_DOUBLE_EQ(e->y, e->velocidadcorazon);  // made on the top edge, one fall ago
    if (e->is<corazon_zorvo>())
      lastHeart = std::max(lastHeart, e->id());
    else
      firstPacman = std::min(firstPacman, e->id());
  }
  EXPECT_LT(lastHeart, firstPacman);
  // None was made where an earlier one of the wave already stood (its box then was the box now,
  // one fall higher).
  for (CaidaZorvo* a : wave)
    for (CaidaZorvo* b : wave)
      if (a->id() < b->id()) {
        EXPECT_FALSE(a->containsPoint(b->x, a->y)) << a->id() << " " << b->id();
      }
  EXPECT_EQ(control()->alarm[control_juego_zorvo::kOleada], 149);
  // Over a few waves they fall all along the top edge, from 100 inside either side.
  double least = 1e9, most = -1e9;
  for (int w = 0; w < 5; ++w) {
    game().destroyAll<CaidaZorvo>();
    frames(1);
    control()->alarm[control_juego_zorvo::kOleada] = 1;
    frames(1);
    game().each<CaidaZorvo>([&](CaidaZorvo& e) {
      least = std::min(least, e.x);
      most = std::max(most, e.x);
    });
  }
  EXPECT_LT(least, 130);
  EXPECT_GT(most, 1790);
}

// --- hearts and pacmans --------------------------------------------------------------------------

TEST_F(ZorvoTest, ACaughtHeartIsFivePointsWithItsPopUpAndItsChime) {
  for (int sonido : {1, 0}) {
    SCOPED_TRACE(sonido);
    startRun();
    calm();
    G().sonido = sonido;
    corazon_zorvo& h = ontoPlayer<corazon_zorvo>();
    double hx = h.x, hy = h.y;
    frames(1);
    EXPECT_EQ(G().puntajepartidazorvo, 5);
    EXPECT_EQ(count<corazon_zorvo>(), 0);
    ASSERT_EQ(count<punto5>(), 1);
    const punto5* pop = game().first<punto5>();
    EXPECT_EQ(pop->x, hx);
    EXPECT_EQ(pop->y, hy);
    EXPECT_EQ(pop->depth, -1);
    EXPECT_EQ(plays("snd_colisionMeEncanta"), sonido);
    ontoPlayer<corazon_zorvo>(7);
    frames(1);
    EXPECT_EQ(G().puntajepartidazorvo, 10);
    const tk::DrawOp* score = drewText("PUNTAJE: 10");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->x, 960);
    EXPECT_EQ(score->y, 150);
    EXPECT_EQ(score->color, tk::kBlack);
    EXPECT_NE(drewText("+5"), nullptr);
  }
}

TEST_F(ZorvoTest, WhatFallsPastTheCharacterLeavesAtTheBottomForNothing) {
  startRun(100, 700);
  calm();
  int heart = game().create<corazon_zorvo>(1500, 0, -1).id();
  auto& p = game().create<enemigo1_zorvo>(1700, 0, -1);
  p.velocidadcorazon = 10;
  int pacman = p.id();
  frames(1);
  // The pacman stands half size, turned a quarter to the left so that its mouth faces down.
  auto drawn = session->canvas().spritesNamed("spr_enemigo1_zorvo");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->xscale, 0.5);
  EXPECT_EQ(drawn[0]->yscale, 0.5);
  EXPECT_EQ(drawn[0]->angle, 90);
  EXPECT_DOUBLE_EQ(p.box().right - p.box().left, 60);
  frames(250);
  EXPECT_EQ(game().find(heart), nullptr);
  EXPECT_EQ(game().find(pacman), nullptr);
  EXPECT_EQ(G().puntajepartidazorvo, 0);
  EXPECT_NE(player(), nullptr);
  EXPECT_EQ(game().roomName(), "rm_juegoZorvo");
}

// --- the end of a run
// ------------------------------------------------------------------------------

TEST_F(ZorvoTest, ARunWithoutHeartsEndsWithNothingGainedOrLost) {
  writeSave({{"puntajetotal", 300.0}, {"puntajezorvo", 40.0}});
  startRun();
  calm();
  G().dinerototal = 300;
  G().puntajezorvo = 40;
  ASSERT_TRUE(loseNow());
  EXPECT_EQ(savedNumber("puntajetotal"), 300);
  EXPECT_EQ(savedNumber("puntajezorvo"), 40);
  EXPECT_EQ(G().dinerototal, 300);
  EXPECT_EQ(G().puntajezorvo, 40);
}

TEST_F(ZorvoTest, TheBestIsWrittenOnlyWhenBeatenAndTheBalanceAlwaysGrows) {
  struct Case {
    int64_t score, best;
    double savedBest;  // differs from the global, so that a rewrite shows
    double bestAfter;
    int64_t globalAfter;
  } cases[] = {{45, 45, 30, 30, 45}, {50, 45, 30, 50, 50}, {20, 45, 30, 30, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    writeSave({{"puntajetotal", 1000.0}, {"puntajezorvo", c.savedBest}});
    startRun();
    calm();
    G().puntajezorvo = c.best;
    G().dinerototal = 7;  // not what the file says: the file wins
    G().puntajepartidazorvo = c.score;
    ASSERT_TRUE(loseNow());
    EXPECT_EQ(savedNumber("puntajezorvo"), c.bestAfter);
    EXPECT_EQ(G().puntajezorvo, c.globalAfter);
    EXPECT_EQ(savedNumber("puntajetotal"), 1000 + c.score);
    EXPECT_EQ(G().dinerototal, 1000 + c.score);
  }
}

TEST_F(ZorvoTest, TheRunEndsOnceThirtyFramesAfterTheContactOrThirtyOneWhenThePacmanFellOff) {
  struct Case {
    int speed;
    int frames;
  } cases[] = {{0, 30}, {10, 31}};
  double balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    startRun();
    up();
    calm();
    G().puntajepartidazorvo = 25;
    balance += 25;
    int pacman = ontoPlayer<enemigo1_zorvo>(c.speed).id();
    frames(1);
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(count<pieza_explosion>(), 20);
    EXPECT_EQ(plays("snd_muerte_personaje"), 1);
    EXPECT_FALSE(game().exists<boton_vida_extra_zorvo>());
    // The controller sees the character gone in the next frame.
    EXPECT_EQ(control()->mover_room, 0);
    frames(1);
    EXPECT_EQ(control()->mover_room, 1);
    frames(27);
    EXPECT_EQ(game().find(pacman) == nullptr, c.speed > 0);
    frames(c.frames - 29);
    EXPECT_EQ(game().roomName(), "rm_juegoZorvo");
    frames(1);
    EXPECT_EQ(game().roomName(), "rm_replay_juego_zorvo");
    EXPECT_EQ(savedNumber("puntajetotal"), balance);
    EXPECT_EQ(G().dinerototal, balance);
  }
}

// --- the extra-life offer
// --------------------------------------------------------------------------

class ZorvoOfferTest : public ZorvoTest {
 protected:
  // A run with a video ready and a field of hearts and pacmans, lost to a pacman.
  void loseWithVideo() {
    startRun(960, 700, true);
    up();
    calm();
    frames(31);  // the run's load is ready
    ASSERT_TRUE(session->ads().rewardedReady());
    G().puntajepartidazorvo = 35;
    game().create<corazon_zorvo>(300, 200, -1);
    game().create<enemigo1_zorvo>(1500, 300, -1);
    control()->alarm[control_juego_zorvo::kOleada] = 400;
    control()->velocidadnuevositems = 120;
    ontoPlayer<enemigo1_zorvo>();
    frames(1);
    ASSERT_TRUE(game().exists<boton_vida_extra_zorvo>());
    alarmsBefore = control()->alarm;
  }
  std::array<int, tk::kAlarms> alarmsBefore{};
};

TEST_F(ZorvoOfferTest, TheFirstContactWithAVideoReadyClearsTheFieldAndFreezesTheRun) {
  loseWithVideo();
  const tk::Entity* offer = game().first<boton_vida_extra_zorvo>();
  EXPECT_EQ(offer->x, 960);
  EXPECT_EQ(offer->y, 650);
  EXPECT_EQ(offer->depth, -5);
  const tk::Entity* close = game().first<cerrar_dobles_puntos_zorvo>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->x, 660);
  EXPECT_EQ(close->y, 340);
  EXPECT_EQ(close->depth, -6);
  EXPECT_EQ(player(), nullptr);
  EXPECT_EQ(count<CaidaZorvo>(), 0);
  EXPECT_EQ(count<pieza_explosion>(), 20);
  EXPECT_EQ(plays("snd_muerte_personaje"), 1);
  EXPECT_FALSE(control()->active());
  frames(100);
  // Frozen: no timer runs, the missing character goes unnoticed, the score is not drawn.
  EXPECT_EQ(control()->alarm, alarmsBefore);
  EXPECT_EQ(control()->mover_room, 0);
  EXPECT_EQ(drewText("PUNTAJE: 35"), nullptr);
  EXPECT_NE(drewText("2"), nullptr);  // the countdown, 5 down to 1
  EXPECT_EQ(game().roomName(), "rm_juegoZorvo");
}

TEST_F(ZorvoOfferTest, AWatchedVideoBringsTheCharacterBackOnceAndTheNextContactEndsTheRun) {
  loseWithVideo();
  int loadsBefore = loads();
  session->ads().setWatch(true);
  down(960, 650);
  frames(1);
  up();
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  for (int f = 0; f < 200 && game().exists<boton_vida_extra_zorvo>(); ++f) frames(1);
  ASSERT_FALSE(game().exists<boton_vida_extra_zorvo>());
  EXPECT_FALSE(game().exists<cerrar_dobles_puntos_zorvo>());
  ASSERT_NE(player(), nullptr);
  EXPECT_DOUBLE_EQ(player()->x, 960);
  EXPECT_DOUBLE_EQ(player()->y, 840);
  EXPECT_EQ(player()->depth, -1);
  EXPECT_TRUE(control()->active());
  // The run goes on from where it froze: one frame has run since.
  EXPECT_EQ(control()->alarm[control_juego_zorvo::kOleada],
            alarmsBefore[control_juego_zorvo::kOleada] - 1);
  EXPECT_EQ(control()->velocidadnuevositems, 120);
  EXPECT_EQ(control()->mover_room, 0);
  EXPECT_EQ(G().puntajepartidazorvo, 35);
  EXPECT_EQ(G().AnuncioMostrado, 1);
  EXPECT_EQ(loads(), loadsBefore + 1);
  EXPECT_TRUE(game().log().contains("El video de recompensas se ha visto"));
  EXPECT_FALSE(game().log().contains("El video de recompensas se cerro"));
  frames(40);
  ASSERT_TRUE(session->ads().rewardedReady());
  ontoPlayer<corazon_zorvo>();
  frames(1);
  EXPECT_EQ(G().puntajepartidazorvo, 40);
  ontoPlayer<enemigo1_zorvo>();
  frames(1);
  EXPECT_FALSE(game().exists<boton_vida_extra_zorvo>());
  ASSERT_TRUE(runUntilRoom("rm_replay_juego_zorvo", 30));
  EXPECT_EQ(savedNumber("puntajetotal"), 40);
  EXPECT_EQ(savedNumber("puntajezorvo"), 40);
}

TEST_F(ZorvoOfferTest, AWatchedVideoWithoutTheGrantedAmountEndsTheRunSavedOnce) {
  writeSave({{"puntajetotal", 100.0}});
  loseWithVideo();
  int loadsBefore = loads();
  game().post(tk::AsyncEvent::ads("watched", 0));
  // No reward, no extra life: the run does not stand frozen with nothing falling.
  ASSERT_TRUE(runUntilRoom("rm_replay_juego_zorvo", 2));
  EXPECT_EQ(savedNumber("puntajetotal"), 135);
  EXPECT_EQ(G().dinerototal, 135);
  EXPECT_EQ(savedNumber("puntajezorvo"), 35);
  EXPECT_EQ(loads(), loadsBefore + 1);
  EXPECT_TRUE(game().log().contains("El video de recompensas se ha visto"));
  frames(60);
  EXPECT_EQ(game().roomName(), "rm_replay_juego_zorvo");
  EXPECT_EQ(savedNumber("puntajetotal"), 135);
}

TEST_F(ZorvoOfferTest, TheThreeDeclinesSaveTheResultOnceAndLeave) {
  enum How { Countdown, CloseButton, ClosedVideo };
  struct Case {
    How how;
    int clicks;  // snd_aceptar
    int newLoads;
  } cases[] = {{Countdown, 0, 0}, {CloseButton, 1, 0}, {ClosedVideo, 0, 1}};
  double balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.how));
    loseWithVideo();
    balance += 35;
    int clicks = plays("snd_aceptar"), loadsBefore = loads();
    switch (c.how) {
      case Countdown:
        frames(149);
        EXPECT_EQ(game().roomName(), "rm_juegoZorvo");
        frames(1);
        break;
      case CloseButton:
        ASSERT_TRUE(tapOn("cerrar_dobles_puntos_zorvo"));
        break;
      case ClosedVideo:
        session->ads().setWatch(false);
        down(960, 650);
        frames(1);
        up();
        ASSERT_TRUE(runUntilRoom("rm_replay_juego_zorvo", 100));
        EXPECT_TRUE(game().log().contains("El video de recompensas se cerro"));
        EXPECT_FALSE(game().log().contains("El video de recompensas se ha visto"));
        break;
    }
    EXPECT_EQ(game().roomName(), "rm_replay_juego_zorvo");
    EXPECT_EQ(savedNumber("puntajetotal"), balance);
    EXPECT_EQ(G().dinerototal, balance);
    EXPECT_EQ(G().AnuncioMostrado, 0);
    EXPECT_EQ(plays("snd_aceptar"), clicks + c.clicks);
    EXPECT_EQ(loads(), loadsBefore + c.newLoads);
  }
}

TEST_F(ZorvoOfferTest, TheCloseButtonIsSilentWithSoundOff) {
  loseWithVideo();
  G().sonido = 0;
  ASSERT_TRUE(tapOn("cerrar_dobles_puntos_zorvo"));
  EXPECT_EQ(game().roomName(), "rm_replay_juego_zorvo");
  EXPECT_EQ(plays("snd_aceptar"), 0);
}

// --- the after-game screen -----------------------------------------------------------------------

TEST_F(ZorvoTest, TheAfterGameScreenShowsTheLossTheBestAndALoadedInterstitial) {
  for (bool ads : {true, false}) {
    SCOPED_TRACE(ads);
    startRun(960, 700, ads);
    calm();
    frames(31);  // the interstitial the run asked for is loaded, when there are adverts
    G().puntajezorvo = 65;
    G().puntajepartidazorvo = 15;
    G().AnuncioMostrado = 1;  // no offer in the way
    ASSERT_TRUE(loseNow());
    EXPECT_EQ(session->ads().interstitialsShown(), ads ? 1 : 0);
    frames(1);
    const tk::DrawOp* lost = drewText("¡PERDISTE!");
    ASSERT_NE(lost, nullptr);
    const tk::Entity* message = game().first<control_replay_zorvo>();
    EXPECT_EQ(lost->x, message->x);
    EXPECT_EQ(lost->y, message->y);
    EXPECT_EQ(lost->color, tk::kWhite);
    EXPECT_EQ(lost->halign, tk::HAlign::Center);
    const tk::Entity* label = game().first<mejor_puntaje_zorvo>();
    ASSERT_NE(label, nullptr);
    const tk::DrawOp* caption = drewText("Mejor puntaje personal");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->x, label->x + 45);
    EXPECT_EQ(caption->y, label->y - 35);
    const tk::DrawOp* best = drewText("65");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->x, label->x + 160);
    EXPECT_EQ(best->halign, tk::HAlign::Right);
    EXPECT_EQ(drewText("15"), nullptr);  // the run's score is not shown
  }
}

TEST_F(ZorvoTest, PlayAgainPausesTheSongWithSoundOnAndTheMenuButtonLeads) {
  struct Case {
    const char* button;
    int sonido;
    const char* room;
    int clicks;
    int pauses;
  } cases[] = {{"volver_jugar_zorvo", 1, "rm_juegoZorvo", 1, 1},
               {"volver_jugar_zorvo", 0, "rm_juegoZorvo", 0, 0},
               {"cerrar", 1, "rm_menu", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.sonido));
    boot(1, "rm_replay_juego_zorvo");
    G().sonido = c.sonido;
    tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
    ASSERT_TRUE(tapOn(c.button));
    EXPECT_EQ(game().roomName(), c.room);
    EXPECT_EQ(plays("snd_aceptar"), c.clicks);
    int pauses = 0;
    for (const auto& call : session->audio().calls())
      pauses += call.op == "pause" && call.sound == song;
    EXPECT_EQ(pauses, c.pauses);
    if (std::string(c.room) == "rm_juegoZorvo") {
      EXPECT_TRUE(game().exists<instruciones_zorvo>());
    }
  }
}

TEST_F(ZorvoTest, FromTheMenuTwoRunsWithTheSongPlayingUntilPlayAgain) {
  writeSave({{"usuario", std::string("Ana")}, {"codigo2", 1.0}, {"puntajezorvo", 10.0}});
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
  ASSERT_TRUE(tapOn("play_zorvo"));
  ASSERT_EQ(game().roomName(), "rm_juegoZorvo");
  EXPECT_TRUE(session->audio().isPlaying(song));
  down(960, 700);
  frames(1);
  up();
  G().puntajepartidazorvo = 20;
  ASSERT_TRUE(loseNow());
  EXPECT_EQ(G().puntajezorvo, 20);
  ASSERT_TRUE(tapOn("volver_jugar_zorvo"));
  ASSERT_EQ(game().roomName(), "rm_juegoZorvo");
  EXPECT_TRUE(session->audio().isPaused(song));
  down(960, 700);
  frames(1);
  up();
  ASSERT_TRUE(loseNow());
  EXPECT_EQ(savedNumber("puntajezorvo"), 20);
  EXPECT_EQ(savedNumber("puntajetotal"), 20);
}

// Back on a mode's instructions, before the first touch, returns to the menu with nothing saved;
// once the run has begun the mode has no pause and Back changes nothing. The hidden mode and the
// Zorvo mode alike.
class ModeInstructions : public GameTest {};

TEST_F(ModeInstructions, BackBeforeTheFirstTouchReturnsToTheMenuAndDuringARunDoesNothing) {
  struct Mode {
    const char* room;
    std::function<bool(tk::Game&)> running;
  };
  const Mode modes[] = {
      {"rm_JuegoOculto", [](tk::Game& g) { return g.exists<control_juego_oculto>(); }},
      {"rm_juegoZorvo", [](tk::Game& g) { return g.exists<control_juego_zorvo>(); }},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.room);
    writeSave({{"puntajetotal", 500.0}, {"puntajeoculto", 40.0}, {"puntajezorvo", 30.0}});
    boot(1, m.room);
    frames(5);
    game().input().keyRelease(tk::kKeyBack);
    frames(2);
    EXPECT_EQ(game().roomName(), "rm_menu");
    EXPECT_EQ(savedNumber("puntajetotal"), 500);
    EXPECT_EQ(savedNumber("puntajeoculto"), 40);
    EXPECT_EQ(savedNumber("puntajezorvo"), 30);
    EXPECT_EQ(G().enviar_puntaje, 0);

    boot(1, m.room);
    down(1500, 700);
    frames(1);
    up();
    frames(1);
    ASSERT_TRUE(m.running(game()));
    game().input().keyRelease(tk::kKeyBack);
    frames(2);
    EXPECT_EQ(game().roomName(), m.room);
    EXPECT_FALSE(game().exists<sys_pausa>());
    EXPECT_TRUE(m.running(game()));
  }
}

}  // namespace
}  // namespace tronkel::test
