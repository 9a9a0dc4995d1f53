// SPDX-License-Identifier: MIT
// Start-up: the globals loaded from control.ini, the hidden-mode unlock, the song, the move on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/screens.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

class StartupTest : public GameTest {
 protected:
  // The keys run from 2 to 40. There is no personaje1, and the hidden mode unlocks without it.
  std::map<std::string, IniValue> allCharacters() {
    std::map<std::string, IniValue> keys;
    for (int n = 2; n <= 40; ++n) keys["personaje" + std::to_string(n)] = 1.0;
    return keys;
  }
};

TEST_F(StartupTest, FirstStartHasEveryDefaultAndCreatesTheFile) {
  // Checked before the start, so that the file found at the end can only have been made by boot().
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
  // The song number is the selection plus one, so the default selection 0 gives 1.
  EXPECT_EQ(g.cancionfondo, 1);
  EXPECT_EQ(g.sonido, 1);
  EXPECT_EQ(g.juegos, 0);
  EXPECT_EQ(g.totalpersonajes, 40);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "control.ini"));
  EXPECT_FALSE(G().quelm_ini.has_value());  // the store is closed again
}

// Several keys have other names than their globals: "puntaje" goes to puntajeMaximo,
// "puntajetotal" to dinerototal, "puntajeonline" to puntajeMaxTemporada and "idjuegooculto" to
// iduseroculto. Renaming a key would lose what players have saved under it.
TEST_F(StartupTest, SavedValuesReachTheirGlobals) {
  writeSave({{"usuario", std::string("Ñandú")},
             {"personaje", 7.0},
             {"id", 57.0},
             {"juegocalificado", 1.0},
             {"puntaje", 1200.0},
             {"puntajetotal", 3400.0},
             {"personaje8", 1.0},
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
  // A selection counts from 0 and its owned flag from 1, so selection 7 holds only because
  // personaje8 is saved as 1, and balaactual 2 because bala3 is.
  EXPECT_EQ(g.personajeactual, 7);
  EXPECT_EQ(g.iduser, 57);
  EXPECT_EQ(g.juegocalificado, 1);
  EXPECT_EQ(g.puntajeMaximo, 1200);
  EXPECT_EQ(g.dinerototal, 3400);
  EXPECT_EQ(g.personaje[8], 1);
  EXPECT_EQ(g.personaje[9], 1);
  // Not in the save, so it keeps the default.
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
  // Read back through a second session, so this proves that the unlock reached the file and not
  // just the global.
  EXPECT_EQ(savedNumber("juegooculto"), 1.0);
  EXPECT_TRUE(game().log().contains("40"));
  EXPECT_TRUE(game().log().contains("personaje 40 se ha comprado"));
}

TEST_F(StartupTest, OneMissingCharacterStopsTheCheckThereAndChangesNothing) {
  auto keys = allCharacters();
  // Present with the value 0 rather than absent, so the check has to look at the value and not
  // only for the key.
  keys["personaje17"] = 0.0;
  writeSave(keys);
  boot();
  EXPECT_EQ(G().juegooculto, 0);
  // The key must not be there at all: a failed check does not write a 0.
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

TEST_F(StartupTest, ADamagedFileStartsAfreshAndThePlayerIsToldOnce) {
  writeSave({{"puntajetotal", 5000.0}, {"usuario", std::string("Oso")}});
  auto path = dir.path() / "control.ini";
  {
    // Opened for both reading and writing without truncation, so a single byte changes and the
    // rest of the file stays. The block closes the stream before the game reads the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(10);
    char c;
    f.seekg(10);
    f.get(c);
    // Reading moved the position to 11, so it goes back to 10. A file stream also needs a seek
    // between a read and a write.
    f.seekp(10);
    // XOR with a value other than zero changes the byte whatever it was.
    f.put(char(c ^ 0x5A));
  }
  boot();
  EXPECT_EQ(G().dinerototal, 0);
  EXPECT_EQ(G().nombreusuario, "");
  // Damage is reported to the player as a message and does not count as a game error.
  EXPECT_TRUE(game().errors().empty());
  // One message, in Spanish, naming the copy of the damaged bytes.
  std::string copy;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("control.ini.damaged-", 0) == 0)
      copy = e.path().string();
  ASSERT_FALSE(copy.empty());
  ASSERT_EQ(game().dialogs().messages().size(), 1u);
  EXPECT_EQ(game().dialogs().messages()[0],
            "La partida guardada estaba dañada. Se guardó una copia y se empezó de nuevo.\n\n"
            "Copia: " +
                copy);
  // The menu comes on frame 60, so 120 frames also show that the change of room does not repeat
  // the message.
  frames(120);
  EXPECT_EQ(game().dialogs().messages().size(), 1u);
  // A later start on the repaired file says nothing.
  boot();
  EXPECT_TRUE(game().dialogs().messages().empty());
  // Rewritten as a good file holding nothing of the old one.
  EXPECT_FALSE(savedNumber("puntajetotal").has_value());
  EXPECT_FALSE(savedText("usuario").has_value());
}

// A saved id that the file cannot hold exactly (an older game saved one past 2^53) reads as none,
// so the next submission asks for a new one instead of sending id=0.
TEST_F(StartupTest, ASavedIdOutsideTheExactRangeReadsAsNone) {
  // 9007199254740991 is 2^53 - 1, the last id accepted. 2^53 is refused though a double holds it,
  // because 2^53 + 1 rounds to the same double and the two could not be told apart. A fraction
  // such as 57.5 is refused too.
  struct Case {
    double saved;
    int64_t id;
  } cases[] = {{57, 57},
               {9007199254740991.0, 9007199254740991},
               {9007199254740992.0, -1},
               {1e300, -1},
               {-9007199254740992.0, -1},
               {57.5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    session.reset();
    std::filesystem::remove(dir.path() / "control.ini");
    writeSave({{"id", c.saved}, {"idjuegooculto", c.saved}});
    boot();
    EXPECT_EQ(G().iduser, c.id);
    EXPECT_EQ(G().iduseroculto, c.id);
  }
}

// Every whole number up to 10^15 is kept exactly; a larger one is a damaged value, said in the
// log, that reads as its default while the rest of the file stays.
TEST_F(StartupTest, BalancesUpToTenToTheFifteenAreExactAndLargerOnesDamaged) {
  // 1e15 + 2 is still exact in a double, so it shows that the limit is 10^15 itself and not the
  // precision of the type. The limit holds for negative values as well, as -1e16 shows.
  struct Case {
    double saved;
    int64_t read;
    bool damaged;
  } cases[] = {{1e15, 1000000000000000, false},
               {123456789012345.0, 123456789012345, false},
               {9007199254740994.0, 0, true},
               {1e15 + 2, 0, true},
               {1e300, 0, true},
               {-1e16, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    session.reset();
    std::filesystem::remove(dir.path() / "control.ini");
    writeSave({{"puntajetotal", c.saved}, {"puntaje", c.saved}, {"usuario", std::string("Oso")}});
    boot();
    EXPECT_EQ(G().dinerototal, c.read);
    EXPECT_EQ(G().puntajeMaximo, c.read);
    EXPECT_EQ(G().nombreusuario, "Oso");
    // Compared with the flag rather than just expected, so a good balance must also leave the log
    // without this line.
    EXPECT_EQ(
        game().log().contains(
            "Quelm INI: datos_puntajetotal holds a damaged value, beyond 10^15; it reads as 0"),
        c.damaged);
  }
}

// The damaged bytes are kept beside the fresh file, the newest three of them, and the log says so.
TEST_F(StartupTest, ADamagedFileIsKeptAsideTheNewestThreeOnly) {
  // The folder is not emptied between rounds, so the copies pile up: after the five rounds there
  // have been 1, 2, 3, 3 and 3.
  for (int n = 0; n < 5; ++n) {
    session.reset();
    // A different amount each round makes the bytes differ, so a copy can be matched to its own
    // round.
    writeSave({{"puntajetotal", 100.0 + n}});
    std::string damaged;
    {
      std::ifstream in(dir.path() / "control.ini", std::ios::binary);
      damaged.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    damaged[5] ^= 0x11;
    // The temporary stream closes at the end of this statement, so the damaged bytes are in the
    // file before boot() opens it.
    std::ofstream(dir.path() / "control.ini", std::ios::binary | std::ios::trunc) << damaged;
    boot();
    EXPECT_EQ(G().dinerototal, 0);
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("control.ini.damaged-", 0) == 0)
        copies.push_back(e.path());
    // Directory order is unspecified. After sorting by name the last copy is taken as the newest,
    // so the names must sort in the order they were made.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), size_t(std::min(n + 1, 3)));
    std::ifstream in(copies.back(), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing with this round's bytes proves that the oldest copy was dropped and not the new
    // one.
    EXPECT_EQ(kept, damaged);
    bool said = false;
    for (const auto& l : game().log().lines())
      said |= l == "Quelm INI: control.ini is damaged (-2); its bytes are kept as " +
                       copies.back().filename().string();
    EXPECT_TRUE(said);
  }
}

// A file past the size of any save counts as damaged and is not read whole.
TEST_F(StartupTest, AFileLargerThanAnySaveStartsAfreshAndIsMovedAside) {
  {
    std::ofstream out(dir.path() / "control.ini", std::ios::binary);
    // One byte more than 2^20, that is 1048577 bytes. The same size is looked for in the copy
    // below, which shows that it was moved aside uncut.
    out << std::string((1u << 20) + 1, 'x');
  }
  boot();
  EXPECT_EQ(G().dinerototal, 0);
  EXPECT_TRUE(savedNumber("puntajetotal") == std::nullopt);
  bool moved = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    moved |= e.path().filename().string().rfind("control.ini.damaged-", 0) == 0 &&
             e.file_size() == (1u << 20) + 1;
  EXPECT_TRUE(moved);
  // The file now under the old name is a small fresh one, not the large one left in place.
  EXPECT_LT(std::filesystem::file_size(dir.path() / "control.ini"), 10000u);
}

TEST_F(StartupTest, TheSongFollowsTheChosenOne) {
  // Selections 0 to 3 give songs 1 to 4. 7 is out of range, so it falls back to 0 and gives song
  // 1.
  struct Case {
    double cancionactual;
    int cancionfondo;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {7, 1}};
  for (const auto& c : cases) {
    // The songs are marked as owned because a selection without its flag would fall back to the
    // first one and hide the mapping.
    writeSave({{"cancionactual", c.cancionactual},
               {"cancion2", 1.0},
               {"cancion3", 1.0},
               {"cancion4", 1.0}});
    boot();
    EXPECT_EQ(G().cancionfondo, c.cancionfondo) << c.cancionactual;
  }
}

// A hand-made save that selects what it does not own gets the first, free one instead.
TEST_F(StartupTest, ASelectionOfSomethingNotOwnedFallsBackToTheFreeOne) {
  // In "owned", personaje 7 rests on personaje8, balaactual 4 on bala5 and cancionactual 2 on
  // cancion3. In "out of range", bala5 is owned but does not help balaactual 7. In the last row
  // personaje4 is 2, and only a flag of exactly 1 counts as owned.
  struct Case {
    const char* name;
    std::map<std::string, IniValue> save;
    int personaje, bala, cancion;
  } cases[] = {
      {"owned",
       {{"personaje", 7.0},
        {"personaje8", 1.0},
        {"balaactual", 4.0},
        {"bala5", 1.0},
        {"cancionactual", 2.0},
        {"cancion3", 1.0}},
       7,
       4,
       2},
      {"not owned", {{"personaje", 7.0}, {"balaactual", 4.0}, {"cancionactual", 2.0}}, 0, 0, 0},
      {"out of range",
       {{"personaje", 40.0}, {"balaactual", 7.0}, {"cancionactual", 4.0}, {"bala5", 1.0}},
       0,
       0,
       0},
      {"negative", {{"personaje", -1.0}, {"balaactual", -3.0}, {"cancionactual", -1.0}}, 0, 0, 0},
      {"owned flag not 1", {{"personaje", 3.0}, {"personaje4", 2.0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.reset();
    // writeSave() adds to the file that is there, so without this the owned flags of the first
    // case would stay and make the later selections valid.
    std::filesystem::remove(dir.path() / "control.ini");
    writeSave(c.save);
    boot();
    EXPECT_EQ(G().personajeactual, c.personaje);
    EXPECT_EQ(G().balaactual, c.bala);
    EXPECT_EQ(G().cancionactual, c.cancion);
    // The song is worked out after the fallback, so a refused selection also plays song 1.
    EXPECT_EQ(G().cancionfondo, c.cancion + 1);
  }
}

TEST_F(StartupTest, TheMenuComesOnTheSixtiethFrame) {
  boot();
  EXPECT_EQ(game().roomName(), "rm_inicio");
  frames(59);
  EXPECT_EQ(game().roomName(), "rm_inicio");
  frames(1);
  // Exactly the 59 + 1 frames run here, so start() itself counts none.
  EXPECT_EQ(game().frameNumber(), 60);
  EXPECT_EQ(game().roomName(), "rm_menu");
}

TEST_F(StartupTest, EveryScreenIsThereAndTheShopButtonClicksOnlyWithSound) {
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  // The menu's shop button clicks when sound is on, and only then.
  tk::SoundId click = game().assets().sound("snd_aceptar");
  // Set in the running game, so the button must read the setting at the moment of the tap.
  globals(game()).sonido = 0;
  ASSERT_TRUE(tapOn("crear_tienda"));
  EXPECT_EQ(session->audio().playCount(click), 0);
  // Enters the menu again, so that the second tap starts from the same screen as the first,
  // wherever that one led.
  game().goTo("rm_menu");
  frames(1);
  globals(game()).sonido = 1;
  ASSERT_TRUE(tapOn("crear_tienda"));
  // The count runs over the whole session. It was 0 after the silent tap, so this 1 belongs to the
  // second.
  EXPECT_EQ(session->audio().playCount(click), 1);
  // Every screen of the game's flow is a built room of its own.
  for (const std::string& room : allScreens()) {
    game().goTo(room);
    // One frame is enough for the change to take effect, and too few for a screen such as
    // rm_inicio to move on by itself.
    frames(1);
    EXPECT_EQ(game().roomName(), room);
  }
  // Named one by one, so that a screen dropped from allScreens() is still missed here.
  for (const char* room :
       {"rm_juego", "rm_replay", "rm_recompensa", "rm_info", "rm_tienda_pesonajes",
        "rm_tienda_balas", "rm_tienda_canciones", "rm_JuegoOculto", "rm_perder_juego_oculto",
        "rm_juegoZorvo", "rm_replay_juego_zorvo"})
    EXPECT_TRUE(game().hasRoom(room)) << room;
}

}  // namespace
}  // namespace tronkel::test
