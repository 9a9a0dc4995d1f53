// SPDX-License-Identifier: MIT
// The keys and a game pad in the runs: the controls in the runtime's input, their script lines,
// and the three modes played with them headless, as a desktop player without a mouse would.
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/teclas.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "hiddenmode/tutorial.h"
#include "mainmode/control_juego.h"
#include "mainmode/enemigos.h"
#include "mainmode/instrucciones.h"
#include "mainmode/personaje.h"
#include "mainmode/vida_extra.h"
#include "menus/pausa.h"
#include "platform/headless/script.h"
#include "platform/input.h"
#include "tests/support/command.h"
#include "tests/support/game_fixture.h"
#include "zorvomode/juego_zorvo.h"

namespace tronkel::test {
namespace {

using tk::Control;

// --- the runtime's input --------------------------------------------------------------------

TEST(Controls, ATapOfTheActionInsideOneFrameIsStillAFrameHeld) {
  tk::Input in;
  in.controlDown(Control::Action);
  in.controlUp(Control::Action);
  in.beginFrame(0, 0);
  EXPECT_TRUE(in.actionDown());
  EXPECT_TRUE(in.actionPressed());
  in.beginFrame(0, 0);
  EXPECT_FALSE(in.actionDown());
  EXPECT_FALSE(in.actionPressed());
}

TEST(Controls, AHeldActionIsPressedOnItsFirstFrameOnly) {
  tk::Input in;
  in.controlDown(Control::Action);
  in.beginFrame(0, 0);
  EXPECT_TRUE(in.actionPressed());
  in.beginFrame(0, 0);
  EXPECT_TRUE(in.actionDown());
  EXPECT_FALSE(in.actionPressed());
}

TEST(Controls, TwoKeysOnOneDirectionHoldItUntilBothAreUp) {
  tk::Input in;
  in.controlDown(Control::Left);  // the arrow
  in.controlDown(Control::Left);  // and A
  in.controlUp(Control::Left);
  in.beginFrame(0, 0);
  EXPECT_EQ(in.steerX(), -1);
  in.controlUp(Control::Left);
  in.controlUp(Control::Left);  // a release of nothing held changes nothing
  in.beginFrame(0, 0);
  EXPECT_EQ(in.steerX(), 0);
  EXPECT_FALSE(in.steering());
  in.controlDown(Control::Right);
  in.beginFrame(0, 0);
  EXPECT_EQ(in.steerX(), 1);
}

TEST(Controls, KeysAndTheStickAddUpToAWholeTiltAtMost) {
  struct Case {
    Control key;
    double stickX, stickY, wantX, wantY;
  } cases[] = {
      {Control::Right, 0.5, 0, 1, 0},    // never past a whole tilt
      {Control::Left, 0.5, 0, -0.5, 0},  // the two pull against each other
      {Control::Up, 0.25, 0.5, 0.25, -0.5},
      {Control::Down, -0.75, -1, -0.75, 0},
  };
  for (const Case& c : cases) {
    tk::Input in;
    in.controlDown(c.key);
    in.stick(c.stickX, c.stickY);
    in.beginFrame(0, 0);
    EXPECT_DOUBLE_EQ(in.steerX(), c.wantX) << int(c.key);
    EXPECT_DOUBLE_EQ(in.steerY(), c.wantY) << int(c.key);
  }
  tk::Input in;
  in.stick(3, -7);  // a backend's stray value stays on the stick's range
  in.beginFrame(0, 0);
  EXPECT_EQ(in.steerX(), 1);
  EXPECT_EQ(in.steerY(), -1);
}

TEST(Controls, ReleasingTheControlsLetsGoOfEverythingAtOnce) {
  tk::Input in;
  in.controlDown(Control::Up);
  in.controlDown(Control::Action);
  in.stick(0.5, 0.5);
  in.beginFrame(0, 0);
  in.releaseControls();
  in.beginFrame(0, 0);
  EXPECT_FALSE(in.steering());
  EXPECT_FALSE(in.actionDown());
  // The counts start again from nothing: one release ends a new hold.
  in.controlDown(Control::Up);
  in.controlUp(Control::Up);
  in.beginFrame(0, 0);
  EXPECT_FALSE(in.steering());
}

TEST(Controls, AFrameCutShortHandsItsControlsToTheNextFrameOnce) {
  tk::Input in;
  in.controlDown(Control::Left);
  in.controlDown(Control::Action);
  in.beginFrame(0, 0);
  in.carryOverFinger();  // a room change came before the frame used them
  in.beginFrame(0, 0);
  EXPECT_EQ(in.steerX(), -1);
  EXPECT_TRUE(in.actionPressed());
  in.controlUp(Control::Left);
  in.beginFrame(0, 0);
  EXPECT_FALSE(in.steering());  // held once, not twice
}

// --- the script -----------------------------------------------------------------------------

TEST(ControlScript, KeyAndPadLinesBecomeControlEvents) {
  std::vector<tk::ScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(tk::parseScript(
      "5 key left down\n6 key enter up\n7 pad stick -0.5 1\n8 pad a down\n9 pad start\n10 key 8\n",
      ev, error))
      << error;
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_EQ(ev[0].kind, tk::ScriptEvent::ControlDown);
  EXPECT_EQ(ev[0].code, int(Control::Left));
  EXPECT_EQ(ev[1].kind, tk::ScriptEvent::ControlUp);
  EXPECT_EQ(ev[1].code, int(Control::Action));
  EXPECT_EQ(ev[2].kind, tk::ScriptEvent::Stick);
  EXPECT_EQ(ev[2].x, -0.5);
  EXPECT_EQ(ev[2].y, 1);
  EXPECT_EQ(ev[3].kind, tk::ScriptEvent::ControlDown);
  EXPECT_EQ(ev[3].code, int(Control::Action));
  EXPECT_EQ(ev[4].kind, tk::ScriptEvent::Key);  // Start is Back
  EXPECT_EQ(ev[4].code, tk::kKeyBack);
  EXPECT_EQ(ev[5].kind, tk::ScriptEvent::Key);
}

TEST(ControlScript, BadKeyAndPadLinesAreRefusedNamingTheLine) {
  for (const char* bad :
       {"1 key tab down", "1 key left", "1 key left sideways", "1 pad stick 2 0", "1 pad stick 0",
        "1 pad stick x 0", "1 pad a", "1 pad b down", "1 pad", "1 pad start now"}) {
    std::vector<tk::ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(tk::parseScript(bad, ev, error)) << bad;
    EXPECT_NE(error.find("script line 1"), std::string::npos) << error;
  }
}

// --- the modes ------------------------------------------------------------------------------

class KeysTest : public GameTest {
 protected:
  tk::Input& in() { return game().input(); }
  void hold(Control c) { in().controlDown(c); }
  void release(Control c) { in().controlUp(c); }
  template <class T>
  T* find() {
    for (const auto& e : game().entities())
      if (e->alive() && e->is<T>()) return static_cast<T*>(e.get());
    return nullptr;
  }
};

TEST_F(KeysTest, MainModeAnArrowStartsTheRunAndTheCharacterFollowsAtAFingersPaceFiring) {
  boot(1, "rm_juego");
  frames(5);
  ASSERT_NE(find<instrucciones>(), nullptr);
  hold(Control::Right);
  frames(1);
  personaje* p = game().first<personaje>();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(find<control_juego>(), nullptr);
  for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                control_juego::kJefe})
    find<control_juego>()->alarm[a] = -1;
  double x0 = p->x, y0 = p->y;
  frames(10);
  EXPECT_NEAR(p->x - x0, 10 * kPasoTeclas, 1e-9);
  EXPECT_NEAR(p->y, y0, 1e-9);
  EXPECT_GT(game().count<bala1>(), 0);
  // Two keys go the diagonal at the same pace.
  hold(Control::Up);
  frames(1);
  x0 = p->x;
  y0 = p->y;
  frames(1);
  EXPECT_NEAR(std::hypot(p->x - x0, p->y - y0), kPasoTeclas, 1e-9);
  EXPECT_LT(p->y, y0);
  // Every key up is the finger lifted: the character stands and stops firing.
  release(Control::Right);
  release(Control::Up);
  frames(11);
  x0 = p->x;
  y0 = p->y;
  game().destroyAll<bala1>();
  frames(20);
  EXPECT_EQ(p->x, x0);
  EXPECT_EQ(p->y, y0);
  EXPECT_EQ(game().count<bala1>(), 0);
  // The action held alone is a finger held still: shots, no move.
  hold(Control::Action);
  frames(20);
  EXPECT_EQ(p->x, x0);
  EXPECT_GT(game().count<bala1>(), 0);
}

TEST_F(KeysTest, MainModeSpaceStartsTheRunAndAPadsStickSteersAtItsTilt) {
  boot(1, "rm_juego");
  frames(5);
  hold(Control::Action);
  frames(1);
  release(Control::Action);
  ASSERT_EQ(find<instrucciones>(), nullptr);
  personaje* p = game().first<personaje>();
  ASSERT_NE(p, nullptr);
  frames(2);
  double y0 = p->y;
  in().stick(0, 0.5);
  frames(4);
  EXPECT_NEAR(p->y - y0, 4 * kPasoTeclas / 2, 1e-9);
  in().stick(0, 0);
  frames(1);
  y0 = p->y;
  frames(3);
  EXPECT_EQ(p->y, y0);
}

TEST_F(KeysTest, MainModeTheStartButtonPausesTheRunAsBackDoes) {
  boot(1, "rm_juego");
  frames(5);
  hold(Control::Action);
  frames(2);
  in().keyRelease(tk::kKeyBack);  // the pad's Start
  frames(2);
  EXPECT_TRUE(game().exists<sys_pausa>());
}

TEST_F(KeysTest, ZorvoModeTheArrowsWalkTheCharacterAlongItsLine) {
  boot(1, "rm_juegoZorvo");
  frames(3);
  hold(Control::Left);
  frames(1);
  personaje_zorvo* p = game().first<personaje_zorvo>();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(find<control_juego_zorvo>(), nullptr);
  find<control_juego_zorvo>()->alarm[control_juego_zorvo::kOleada] = -1;
  double x0 = p->x, y0 = p->y;
  frames(5);
  EXPECT_NEAR(x0 - p->x, 5 * kPasoTeclas, 1e-9);
  // Up and down are no way along a line; a long hold stops at the band's edge.
  hold(Control::Up);
  frames(200);
  EXPECT_EQ(p->y, y0);
  EXPECT_EQ(p->x, 80);
  release(Control::Left);
  release(Control::Up);
  in().stick(1, 0);
  frames(3);
  EXPECT_NEAR(p->x, 80 + 3 * kPasoTeclas, 1e-9);
}

TEST_F(KeysTest, HiddenModeTheArrowsAimWithoutFiringAndTheActionStartsAndFires) {
  boot(1, "rm_JuegoOculto");
  frames(3);
  // The arrows alone aim; they do not start the run.
  hold(Control::Right);
  frames(5);
  ASSERT_NE(find<tutorial>(), nullptr);
  release(Control::Right);
  hold(Control::Action);
  frames(1);
  release(Control::Action);
  frames(1);
  ASSERT_EQ(find<tutorial>(), nullptr);
  ASSERT_NE(find<control_juego_oculto>(), nullptr);
  personaje_oculto* p = game().first<personaje_oculto>();
  ASSERT_NE(p, nullptr);
  tap(1400, 700);  // the finger's last point, where the keys take the aim from
  frames(12);      // the shots have left and the wait is over
  game().destroyAll<BalaOculto>();
  // The aim goes round from where the finger last was, at a finger's pace; no shot while aiming.
  double mx = p->miraX, my = p->miraY;
  hold(Control::Up);
  frames(6);
  EXPECT_TRUE(p->miraDeTeclas);
  EXPECT_EQ(p->miraX, mx);
  EXPECT_NEAR(my - p->miraY, 6 * kPasoTeclas, 1e-9);
  EXPECT_EQ(game().count<BalaOculto>(), 0);
  EXPECT_NEAR(p->angle, tk::pointDirection(p->x, p->y, p->miraX, p->miraY), 1e-9);
  // A ring marks the keys' point, as no finger is there to show it.
  int rings = 0;
  for (const tk::DrawOp& op : session->canvas().ops())
    rings += op.kind == tk::DrawOp::Circle && op.x == p->miraX && op.y == p->miraY;
  EXPECT_GT(rings, 0);
  // The action fires toward the keys' point.
  release(Control::Up);
  hold(Control::Action);
  frames(1);
  int shots = 0;
  double want = tk::pointDirection(p->x, p->y, p->miraX, p->miraY);
  game().each<BalaOculto>([&](BalaOculto& b) {
    ++shots;
    EXPECT_NEAR(b.direction, want, BalaOculto::kDispersion + 1e-9);
  });
  EXPECT_EQ(shots, 1);
  // A finger down takes the aim back.
  release(Control::Action);
  down(300, 900);
  frames(1);
  EXPECT_FALSE(p->miraDeTeclas);
  EXPECT_EQ(p->miraX, 300);
  EXPECT_EQ(p->miraY, 900);
  frames(1);
  for (const tk::DrawOp& op : session->canvas().ops()) EXPECT_NE(op.kind, tk::DrawOp::Circle);
}

TEST_F(KeysTest, AFreshActionOnTheExtraLifeOfferShowsTheVideoAndAHeldOneDoesNot) {
  boot(1, "rm_juego");
  session->ads().setFill(true);
  frames(3);
  hold(Control::Action);  // starts the run and fires, held through the loss
  frames(1);
  control_juego* c = find<control_juego>();
  ASSERT_NE(c, nullptr);
  for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                control_juego::kJefe})
    c->alarm[a] = -1;
  frames(31);  // the run's video is ready
  ASSERT_TRUE(session->ads().rewardedReady());
  personaje* p = game().first<personaje>();
  ASSERT_NE(p, nullptr);
  game().create<enemigo2>(p->x, p->y, -1).speed = 0;
  frames(2);
  ASSERT_TRUE(game().exists<boton_vida_extra>());
  frames(10);
  EXPECT_EQ(session->ads().rewardedShown(), 0) << "the action held since the run is no choice";
  release(Control::Action);
  frames(1);
  hold(Control::Action);
  frames(1);
  EXPECT_EQ(session->ads().rewardedShown(), 1);
}

// --- the headless command -------------------------------------------------------------------

TEST(ControlCommand, AScriptOfKeysAndAPadPlaysAMainModeRun) {
  TempDir dir;
  std::string script = writeFile(dir, "s.txt",
                                 "62 dialog Lince\n"
                                 "80 tapon play\n"
                                 "150 key space down\n"
                                 "151 key space up\n"
                                 "152 dump\n"
                                 "153 pad stick 1 0\n"
                                 "163 dump\n"
                                 "164 pad stick 0 0\n"
                                 "170 pad start\n"
                                 "175 dump\n");
  CommandRun r = runCommand(TRONKEL_BINARY, "--headless --frames 180 --input " + script, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> d;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);)
    if (!line.empty()) d.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(d.size(), 3u);
  auto playerX = [](const nlohmann::json& j) {
    for (const auto& i : j["instances"])
      if (i["kind"] == "personaje") return i["x"].get<double>();
    return -1.0;
  };
  ASSERT_GE(playerX(d[0]), 0) << "Space started the run";
  EXPECT_NEAR(playerX(d[1]) - playerX(d[0]), 10 * kPasoTeclas, 1e-6);
  EXPECT_EQ(d[2]["entities"].value("sys_pausa", 0), 1) << "Start paused the run";
}

}  // namespace
}  // namespace tronkel::test
