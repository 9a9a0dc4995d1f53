// SPDX-License-Identifier: MIT
// The music's and the effects' volumes: read from the save at start and handed to the sound,
// changed on the settings panel's two bars, saved at once and shown again; the sound switch
// still silences everything.
#include <cmath>

#include "core/volumen.h"
#include "menus/configuracion.h"
#include "menus/volumen_panel.h"
#include "platform/audio.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

class VolumeTest : public GameTest {
 protected:
  void enterMenu(const std::map<std::string, IniValue>& save = {}) {
    std::map<std::string, IniValue> keys = save;
    keys.emplace("usuario", IniValue(std::string("Rocio")));
    writeSave(keys);
    boot();
    ASSERT_TRUE(runUntilRoom("rm_menu"));
  }
  int music() { return session->audio().musicVolume(); }
  int effects() { return session->audio().effectsVolume(); }
  bool drew(const std::string& text) { return session->canvas().findText(text) != nullptr; }
};

TEST_F(VolumeTest, TheSavedVolumesAreHeardFromTheStartOnTheSteps) {
  struct Case {
    double savedMusic, savedEffects;
    int music, effects;
  } cases[] = {
      {-1, -1, 100, 100},  // never set: whole (-1 stands for a key not written)
      {30, 70, 30, 70},   {0, 100, 0, 100},
      {34, 66, 30, 70},    // a hand-made value: the nearest step
      {-40, 250, 0, 100},  // and inside the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedMusic);
    session.reset();
    std::filesystem::remove(dir.path() / "control.ini");
    std::map<std::string, IniValue> save;
    if (c.savedMusic != -1) save.emplace(kClaveVolumenMusica, IniValue(c.savedMusic));
    if (c.savedEffects != -1) save.emplace(kClaveVolumenEfectos, IniValue(c.savedEffects));
    enterMenu(save);
    EXPECT_EQ(music(), c.music);
    EXPECT_EQ(effects(), c.effects);
  }
}

TEST_F(VolumeTest, ThePanelsBarsChangeTheVolumeAtOnceAndKeepIt) {
  enterMenu();
  ASSERT_TRUE(tapOn("configuracion"));
  frames(1);
  EXPECT_TRUE(drew("Música: 100 %"));
  EXPECT_TRUE(drew("Efectos: 100 %"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapOn("menos_musica"));
  frames(1);
  EXPECT_EQ(music(), 70);  // heard at once
  EXPECT_EQ(effects(), 100);
  EXPECT_EQ(savedNumber(kClaveVolumenMusica), 70);  // and kept at once
  EXPECT_TRUE(drew("Música: 70 %"));
  ASSERT_TRUE(tapOn("mas_efectos"));  // at 100 already: nothing changes
  ASSERT_TRUE(tapOn("menos_efectos"));
  frames(1);
  EXPECT_EQ(effects(), 90);
  EXPECT_EQ(savedNumber(kClaveVolumenEfectos), 90);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(tapOn("menos_musica"));
  frames(1);
  EXPECT_EQ(music(), 0);  // never below nothing
  EXPECT_EQ(savedNumber(kClaveVolumenMusica), 0);
  ASSERT_TRUE(tapOn("mas_musica"));
  frames(1);
  EXPECT_EQ(music(), 10);
  EXPECT_TRUE(game().exists<fondo_control_veloc>());  // taps on its bars keep the panel open
  // Closed and opened again, and at the next start, the bars are where they were left.
  ASSERT_TRUE(tapOn("cerrar_conf"));
  frames(2);
  EXPECT_FALSE(game().exists<BotonVolumen>());
  ASSERT_TRUE(tapOn("configuracion"));
  frames(1);
  EXPECT_TRUE(drew("Música: 10 %"));
  EXPECT_TRUE(drew("Efectos: 90 %"));
  session.reset();
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  EXPECT_EQ(music(), 10);
  EXPECT_EQ(effects(), 90);
}

TEST_F(VolumeTest, TheBarsAndTheirWordsSitInsideThePanel) {
  enterMenu();
  ASSERT_TRUE(tapOn("configuracion"));
  frames(1);
  tk::Box panel = game().first<fondo_control_veloc>()->box();
  game().each<BotonVolumen>([&](BotonVolumen& b) {
    tk::Box box = b.box();
    EXPECT_GE(box.left, panel.left + 20);
    EXPECT_LE(box.right, panel.right - 20);
    EXPECT_LE(box.bottom, panel.bottom - 20);
    EXPECT_GE(box.top, game().firstByName("menos_vel")->box().bottom);  // under the speed bar
  });
  EXPECT_LE(panel.bottom, tk::kDisplayHeight);
  for (const tk::DrawOp* t : session->canvas().texts()) {
    if (t->text.find(" %") == std::string::npos) continue;
    session->canvas().setFont(t->font);
    EXPECT_GE(t->x - session->canvas().textWidth(t->text) / 2, panel.left + 20) << t->text;
    EXPECT_LE(t->y, panel.bottom - 20);
  }
}

TEST_F(VolumeTest, TheSoundSwitchStillSilencesEverything) {
  enterMenu({{kClaveVolumenMusica, IniValue(60.0)}});
  ASSERT_TRUE(tapOn("boton_sonido"));  // off
  frames(1);
  ASSERT_EQ(G().sonido, 0);
  session->audio().clear();
  ASSERT_TRUE(tapOn("configuracion"));
  ASSERT_TRUE(tapOn("mas_musica"));
  ASSERT_TRUE(tapOn("mas_efectos"));
  frames(2);
  EXPECT_EQ(music(), 70);
  for (const auto& c : session->audio().calls()) EXPECT_NE(c.op, "play") << c.sound;
}

}  // namespace
}  // namespace tronkel::test
