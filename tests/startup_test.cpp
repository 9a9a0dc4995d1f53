// Start-up: the globals loaded from control.ini, the hidden-mode unlock, the song, the move on.
#include <filesystem>
#include <fstream>

#include "core/placeholder.h"
#include "core/screens.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

class StartupTest : public GameTest {
 protected:
  std::map<std::string, IniValue> allCharacters() {
    std::map<std::string, IniValue> keys;
    for (int n = 2; n <= 40; ++n) keys["personaje" + std::to_string(n)] = 1.0;
    return keys;
  }
};

TEST_F(StartupTest, FirstStartHasEveryDefaultAndCreatesTheFile) {
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "control.ini"));
  boot();
  const Globals& g = G();
  EXPECT_EQ(g.nombreusuario, "");
  EXPECT_EQ(g.iduser, -1);
  EXPECT_EQ(g.iduseroculto, -1);
  EXPECT_EQ(g.puntajeMaximo, 0);
  EXPECT_EQ(g.puntajeMaxTemporada, 0);
  EXPECT_EQ(g.dinerototal, 0);
  EXPECT_EQ(g.personajeactual, 0);
  EXPECT_EQ(g.balaactual, 0);
  EXPECT_EQ(g.cancionactual, 0);
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(g.personaje[n], 0) << n;
  EXPECT_EQ(g.juegooculto, 0);
  EXPECT_EQ(g.cancionfondo, 1);
  EXPECT_EQ(g.sonido, 1);
  EXPECT_EQ(g.juegos, 0);
  EXPECT_EQ(g.totalpersonajes, 40);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "control.ini"));
  EXPECT_FALSE(G().quelm_ini.has_value());  // the store is closed again
}

TEST_F(StartupTest, SavedValuesReachTheirGlobals) {
  writeSave({{"usuario", std::string("Ñandú")},
             {"personaje", 7.0},
             {"id", 57.0},
             {"juegocalificado", 1.0},
             {"puntaje", 1200.0},
             {"puntajetotal", 3400.0},
             {"personaje9", 1.0},
             {"bala3", 1.0},
             {"balaactual", 2.0},
             {"cancion4", 1.0},
             {"puntajeonline", 800.0},
             {"idjuegooculto", 12.0},
             {"puntajeonlineoculto", 30.0},
             {"puntajezorvo", 45.0},
             {"codigo2", 1.0},
             {"codigofondojuego", 2.0}});
  boot();
  const Globals& g = G();
  EXPECT_EQ(g.nombreusuario, "Ñandú");
  EXPECT_EQ(g.personajeactual, 7);
  EXPECT_EQ(g.iduser, 57);
  EXPECT_EQ(g.juegocalificado, 1);
  EXPECT_EQ(g.puntajeMaximo, 1200);
  EXPECT_EQ(g.dinerototal, 3400);
  EXPECT_EQ(g.personaje[9], 1);
  EXPECT_EQ(g.personaje[10], 0);
  EXPECT_EQ(g.bala[3], 1);
  EXPECT_EQ(g.balaactual, 2);
  EXPECT_EQ(g.cancion[4], 1);
  EXPECT_EQ(g.puntajeMaxTemporada, 800);
  EXPECT_EQ(g.iduseroculto, 12);
  EXPECT_EQ(g.puntajeMaxTemporadaOculto, 30);
  EXPECT_EQ(g.puntajezorvo, 45);
  EXPECT_EQ(g.codigo2, 1);
  EXPECT_EQ(g.codigofondojuego, 2);
}

TEST_F(StartupTest, OwningEveryCharacterUnlocksTheHiddenModeAndWritesIt) {
  writeSave(allCharacters());
  boot();
  EXPECT_EQ(G().juegooculto, 1);
  EXPECT_EQ(savedNumber("juegooculto"), 1.0);
  EXPECT_TRUE(game().log().contains("40"));
  EXPECT_TRUE(game().log().contains("personaje 40 se ha comprado"));
}

TEST_F(StartupTest, OneMissingCharacterStopsTheCheckThereAndChangesNothing) {
  auto keys = allCharacters();
  keys["personaje17"] = 0.0;
  writeSave(keys);
  boot();
  EXPECT_EQ(G().juegooculto, 0);
  EXPECT_FALSE(savedNumber("juegooculto").has_value());
  EXPECT_TRUE(game().log().contains("personaje 16 se ha comprado"));
  EXPECT_TRUE(game().log().contains("17"));
  EXPECT_FALSE(game().log().contains("personaje 17 se ha comprado"));
  EXPECT_FALSE(game().log().contains("18"));  // the check ends at the first one missing

  // Once unlocked it stays unlocked, though the check now stops early.
  keys["juegooculto"] = 1.0;
  writeSave(keys);
  boot();
  EXPECT_EQ(G().juegooculto, 1);
}

TEST_F(StartupTest, ADamagedFileStartsAfreshWithoutAWord) {
  writeSave({{"puntajetotal", 5000.0}, {"usuario", std::string("Oso")}});
  auto path = dir.path() / "control.ini";
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(10);
    char c;
    f.seekg(10);
    f.get(c);
    f.seekp(10);
    f.put(char(c ^ 0x5A));
  }
  boot();
  EXPECT_EQ(G().dinerototal, 0);
  EXPECT_EQ(G().nombreusuario, "");
  EXPECT_TRUE(game().errors().empty());
  // Rewritten as a good file holding nothing of the old one.
  EXPECT_FALSE(savedNumber("puntajetotal").has_value());
  EXPECT_FALSE(savedText("usuario").has_value());
}

TEST_F(StartupTest, TheSongFollowsTheChosenOne) {
  struct Case {
    double cancionactual;
    int cancionfondo;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {7, 1}};
  for (const auto& c : cases) {
    writeSave({{"cancionactual", c.cancionactual}});
    boot();
    EXPECT_EQ(G().cancionfondo, c.cancionfondo) << c.cancionactual;
  }
}

TEST_F(StartupTest, TheMenuComesOnTheSixtiethFrame) {
  boot();
  EXPECT_EQ(game().roomName(), "rm_inicio");
  frames(59);
  EXPECT_EQ(game().roomName(), "rm_inicio");
  frames(1);
  EXPECT_EQ(game().frameNumber(), 60);
  EXPECT_EQ(game().roomName(), "rm_menu");
}

TEST_F(StartupTest, EveryScreenIsThereAndAStandInLeadsBackToTheMenu) {
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  // The menu's shop button clicks when sound is on, and only then.
  tk::SoundId click = game().assets().sound("snd_aceptar");
  globals(game()).sonido = 0;
  ASSERT_TRUE(tapOn("crear_tienda"));
  EXPECT_EQ(session->audio().playCount(click), 0);
  game().goTo("rm_menu");
  frames(1);
  globals(game()).sonido = 1;
  ASSERT_TRUE(tapOn("crear_tienda"));
  EXPECT_EQ(session->audio().playCount(click), 1);
  // A screen not built yet is a stand-in, as long as one is left.
  std::string first;
  for (const std::string& room : allScreens()) {
    if (room == "rm_inicio") continue;
    game().goTo(room);
    frames(1);
    if (game().exists<pantalla_provisional>()) {
      first = room;
      break;
    }
  }
  if (!first.empty()) {
    // A drag across the stand-in is not a tap: it stays.
    down(100, 100);
    frames(1);
    move(900, 900);
    frames(1);
    up();
    frames(2);
    EXPECT_EQ(game().roomName(), first);
    tap(960, 540);
    frames(1);
    EXPECT_EQ(game().roomName(), "rm_menu");
  }
  for (const char* room :
       {"rm_juego", "rm_replay", "rm_recompensa", "rm_info", "rm_tienda_pesonajes",
        "rm_tienda_balas", "rm_tienda_canciones", "rm_JuegoOculto", "rm_perder_juego_oculto",
        "rm_juegoZorvo", "rm_replay_juego_zorvo"})
    EXPECT_TRUE(game().hasRoom(room)) << room;
}

}  // namespace
}  // namespace tronkel::test
