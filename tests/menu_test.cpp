// SPDX-License-Identifier: MIT
// The main menu: the name dialog and its rules, the secret codes, the buttons and the panels that
// block them, the speed panel, the sound switch, sharing, the information screen and the
// 1000-coin offer, all driven through the real runtime.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/sound.h"
#include "menus/boton_mill_puntos.h"
#include "menus/compartir.h"
#include "menus/configuracion.h"
#include "menus/fondo_menu.h"
#include "menus/menu_botones.h"
#include "menus/nombre_usuario.h"
#include "platform/audio.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

// Counts the saves that reach the disk, to see how often a handler closes the store.
class CountingStorage : public tk::Storage {
 public:
  // The wrapped storage is held by reference, so it must outlive this object. Every call is
  // forwarded to it, and writeAtomic also counts.
  explicit CountingStorage(tk::Storage& inner) : inner_(inner) {}
  bool exists(const std::string& n) const override { return inner_.exists(n); }
  std::optional<std::vector<uint8_t>> read(const std::string& n) const override {
    return inner_.read(n);
  }
  // The count rises before the write is forwarded and whatever the write returns, so it is a count
  // of calls. Reads and removals leave it alone.
  bool writeAtomic(const std::string& n, const std::vector<uint8_t>& b) override {
    ++writes;
    return inner_.writeAtomic(n, b);
  }
  bool remove(const std::string& n) override { return inner_.remove(n); }
  std::string pathOf(const std::string& n) const override { return inner_.pathOf(n); }
  int writes = 0;

 private:
  // Not owned. Tests wrap the session's own storage, so a wrapper must not be used after that
  // session is reset.
  tk::Storage& inner_;
};

// Shared steps for the menu tests. A save has to be written before enterMenu() boots the game. The
// helpers check with ASSERT, which on failure leaves only the helper: the calling test still runs
// on, so the first failure reported is the one to read.
class MenuTest : public GameTest {
 protected:
  // Starts over with no save file, for one case of a table.
  void freshSave() {
    // The session ends before its file is deleted, so anything it still writes on the way out goes
    // too.
    session.reset();
    // Removing a file that is not there is no error, so the first case of a table may call this
    // too.
    std::filesystem::remove(dir.path() / "control.ini");
  }
  // Starts the game and runs until the menu is up.
  void enterMenu(uint64_t seed = 1) {
    boot(seed);
    // Running on to the room is needed because boot() alone does not promise that the menu is open
    // yet.
    ASSERT_TRUE(runUntilRoom("rm_menu"));
  }
  // A player who already has a name: the menu asks for nothing.
  void enterMenuNamed(const std::string& name = "Rocio") {
    // The name must be in the file before the game starts. Otherwise the menu opens the
    // first-start dialog over its buttons.
    writeSave({{"usuario", name}});
    enterMenu();
    // With no dialog open here, a dialog seen later in a test is one that the test itself opened.
    ASSERT_FALSE(session->dialogs().open());
  }
  // Confirms the open name dialog and lets the reply arrive.
  void answer(const std::string& text) {
    // The confirmation only queues the reply. The frame after it is what lets the game handle the
    // name, so results may be checked as soon as this returns.
    ASSERT_TRUE(session->dialogs().confirm(text));
    frames(1);
  }
  // Opens the name dialog with the user button and confirms it.
  void enterName(const std::string& text) {
    // The tap includes the release, on which the button opens its dialog, so the dialog is ready
    // to be confirmed without a further frame.
    ASSERT_TRUE(tapOn("boton_user"));
    answer(text);
  }
  // The list grows through the whole session and starts empty with a new one, so messages()[1] is
  // the second message since the last start.
  const std::vector<std::string>& messages() { return session->dialogs().messages(); }
  tk::SoundId sound(const std::string& name) { return game().assets().sound(name); }
  // Counts since the session began. Tests that have already tapped something keep an earlier value
  // and compare against that.
  int clicks() { return session->audio().playCount(sound("snd_aceptar")); }
  int count(const std::string& kind) {
    int n = 0;
    // Dead or deactivated entities may still be in the list, so both are left out. The kind is
    // matched by name, which lets tables of strings drive the checks.
    for (const auto& e : game().entities())
      if (e->alive() && e->active() && e->kindName() == kind) ++n;
    return n;
  }
  // Sprites of a name drawn in the last frame.
  size_t drawn(const std::string& sprite) { return session->canvas().spritesNamed(sprite).size(); }
  // Lifts the finger and waits until the share panel has gone.
  void closeSharePanel() {
    // The point lies outside the panel, which closes three frames after the lift, so five frames
    // are enough.
    tap(100, 1000);
    frames(5);
    ASSERT_FALSE(game().exists<fondo_share>());
  }
};

// --- the name -------------------------------------------------------------------------------

TEST_F(MenuTest, FirstStartAsksAtOnceWithARandomDefaultThatCanBeKept) {
  // Nothing has been saved, so this is a player without a name and the dialog is up as soon as the
  // menu is.
  enterMenu();
  auto& d = session->dialogs();
  ASSERT_TRUE(d.open());
  EXPECT_EQ(d.lastPrompt(), "Ingresa un nombre de usuario de máximo 15 caracteres:");
  const std::string& def = d.lastDefault();
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  ASSERT_EQ(def.rfind("Peruano ", 0), 0u) << def;
  // "Peruano " is 8 bytes long with its blank, so what is left is the number.
  std::string number = def.substr(8);
  // This has to come first: all_of is true for an empty range, and stol throws on an empty string.
  ASSERT_FALSE(number.empty());
  EXPECT_TRUE(std::all_of(number.begin(), number.end(), ::isdigit)) << def;
  EXPECT_LE(std::stol(number), 999999);
  // Accepting the default unchanged must work like typing a name: both globals and the save take
  // it, and no message is shown.
  answer(def);
  EXPECT_EQ(G().nombreusuario, def);
  EXPECT_EQ(G().usuario, def);
  EXPECT_EQ(savedText("usuario"), def);
  EXPECT_TRUE(messages().empty());
}

TEST_F(MenuTest, NamesAreCountedInCharacters) {
  // Ñ and ú take two bytes each in UTF-8, so this is 7 bytes but 5 characters. A count of bytes
  // would fail here.
  EXPECT_EQ(contarCaracteres("Ñandú"), 5);
  // Three bytes for each character: 9 bytes, 3 characters.
  EXPECT_EQ(contarCaracteres("漢字€"), 3);
  enterMenu();
  const std::string fifteen = "ÑandúÑandúÑand€";  // 15 characters, 22 bytes
  ASSERT_EQ(contarCaracteres(fifteen), 15);
  // Fifteen is the last length accepted. A limit measured in bytes would refuse this name at 22.
  answer(fifteen);
  EXPECT_EQ(G().nombreusuario, fifteen);
  EXPECT_TRUE(messages().empty());

  // One character more makes 16, which is refused with a message while the old name stays in
  // memory and in the file.
  enterName(fifteen + "ú");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            "Nombre inválido, superaste los 15 caracteres, vuelve a intentarlo al presionar el "
            "botón play");
  EXPECT_EQ(G().nombreusuario, fifteen);
  EXPECT_EQ(savedText("usuario"), fifteen);

  // A confirmed empty text gets a message of its own, unlike a cancelled dialog, which shows none.
  enterName("");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1],
            "Ingresa un nombre válido, vuelve a intentarlo al presionar el botón play");
  EXPECT_EQ(G().nombreusuario, fifteen);
}

TEST_F(MenuTest, ANameBeyondLatinOneIsSavedAndReadBackWhole) {
  enterMenu();
  // Mixes characters of two, three and four bytes. It has 10 characters, well within the limit, so
  // only the storing and reading back is under test.
  const std::string name = "Łódź 漢字 €🙂";
  answer(name);
  boot();  // a new launch on the same save
  EXPECT_EQ(G().nombreusuario, name);
  EXPECT_EQ(savedText("usuario"), name);
}

TEST_F(MenuTest, ACancelledDialogLeavesNoNameAndPlayAsksAgainWithTheAccent) {
  enterMenu();
  // Cancelling also answers through a reply, so a frame has to pass before the name is checked.
  ASSERT_TRUE(session->dialogs().cancel());
  frames(1);
  EXPECT_EQ(G().nombreusuario, "");
  EXPECT_TRUE(messages().empty());
  // Without a name, play sounds and opens the dialog again instead of starting a run.
  ASSERT_TRUE(tapOn("play"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_menu");
  EXPECT_EQ(clicks(), 1);
  ASSERT_TRUE(session->dialogs().open());
  EXPECT_EQ(session->dialogs().lastPrompt(),
            "Ingresa un nombre de usuario de máximo 15 caracteres:");
  // Only the first dialog offers a random name. This one offers the current name, which is still
  // empty.
  EXPECT_EQ(session->dialogs().lastDefault(), "");
  answer("Pilar");
  ASSERT_TRUE(tapOn("play"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_juego");
}

TEST_F(MenuTest, ATooLongSavedNameMakesPlayOnlySound) {
  // At 29 characters this could not come through the dialog, so it is put straight into the file.
  // Play then neither starts a run nor asks for another name.
  enterMenuNamed("Un nombre muy largo de verdad");
  ASSERT_TRUE(tapOn("play"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_menu");
  EXPECT_FALSE(session->dialogs().open());
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MenuTest, OnlyTheLatestDialogsReplyIsHandled) {
  enterMenu();
  // G().msg holds the id of the dialog whose reply is awaited. Opening another dialog replaces it.
  int first = G().msg;
  ASSERT_TRUE(tapOn("boton_user"));  // a second dialog over the first
  int second = G().msg;
  ASSERT_NE(first, second);
  EXPECT_EQ(session->dialogs().lastPrompt(),
            "Ingresa un nombre de usuario de máximo 15 caracteres:");
  // A reply is posted by hand under the first id, with status 1 for a confirmation. As msg now
  // holds the second id it must be dropped; if it were handled, the name would become "Viejo".
  game().post(tk::AsyncEvent::dialog(first, 1, "Viejo"));
  frames(1);
  EXPECT_EQ(G().nombreusuario, "");
  // This confirms the dialog on top, whose id is still the awaited one, so the name is taken.
  answer("Nuevo");
  EXPECT_EQ(G().nombreusuario, "Nuevo");
}

TEST_F(MenuTest, TheUserButtonOffersTheCurrentNameOnRelease) {
  enterMenuNamed("Rocio");
  ASSERT_TRUE(tapOn("boton_user"));
  ASSERT_TRUE(session->dialogs().open());
  EXPECT_EQ(session->dialogs().lastDefault(), "Rocio");
  EXPECT_EQ(clicks(), 1);
}

// --- the secret codes ----------------------------------------------------------------------

struct CodeCase {
  // The text typed as a name. It must match exactly, including capitals and blanks.
  const char* code;
  // The key under which the code's state is saved.
  const char* key;
  // A pointer to the field of Globals, read as G().*global, so one loop can check codes that live
  // in different fields.
  int Globals::*global;
  // What both the global and the save hold after the code is entered for the first time. The field
  // second is the same for the second time.
  int first;
  const char* firstMessage;
  int second;
  const char* secondMessage;
};

// There are two sorts of code. Unlocks go to 1 and stay there when repeated; backgrounds go back
// to 0. LIMONBRAVO and TEMPLOGRIS47 share one field and one key, with the values 1 and 2 telling
// them apart.
const CodeCase kCodes[] = {
    {"ONU BEL", "codigo1", &Globals::codigo1, 1,
     "CÓDIGO ACTIVADO. Se ha habilitado un nuevo poder.", 1, "Ya has activado este código."},
    {"SOL TIMO", "codigo2", &Globals::codigo2, 1,
     "CÓDIGO ACTIVADO. Se ha habilitado un nuevo modo de juego.", 1,
     "Ya has activado este código."},
    {"TUCANOVERDES", "codigofondomenu", &Globals::codigofondomenu, 1,
     "CÓDIGO ACTIVADO. Se ha cambiado el fondo del menú, para desactivar el código vuelve a "
     "introducirlo.",
     0, "CÓDIGO DESACTIVADO."},
    {"LIMONBRAVO", "codigofondojuego", &Globals::codigofondojuego, 1,
     "CÓDIGO ACTIVADO. Se ha cambiado el fondo del juego por uno de una calle mexicana promedio, "
     "para desactivar el código vuelve a introducirlo.",
     0, "CÓDIGO DESACTIVADO."},
    {"TEMPLOGRIS47", "codigofondojuego", &Globals::codigofondojuego, 2,
     "CÓDIGO ACTIVADO. Se ha cambiado el fondo del juego por uno de una calle peruana promedio, "
     "para desactivar el código vuelve a introducirlo.",
     0, "CÓDIGO DESACTIVADO."},
    {"KOBALT NUEZ", "codigo3", &Globals::codigo3, 1,
     "CÓDIGO ACTIVADO. Se ha habilitado un nuevo poder superespecial.", 1,
     "Ya has activado este código."},
};

TEST_F(MenuTest, EachCodeOnceAndTwice) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    // Each case needs a new save and a new session, because unlocks are kept in the file and the
    // message counts below start from zero.
    freshSave();
    enterMenuNamed();
    // The counter goes in once the menu is up, so writes made while starting are not counted.
    CountingStorage counting(game().storage());
    game().backends().storage = &counting;

    enterName(c.code);
    EXPECT_EQ(G().*c.global, c.first);
    EXPECT_EQ(savedNumber(c.key), c.first);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], c.firstMessage);
    // The code becomes the name, and both reach the file in one save.
    EXPECT_EQ(G().nombreusuario, c.code);
    EXPECT_EQ(savedText("usuario"), c.code);
    // Two keys change, the code's own and usuario, yet the store is written once. Saving them
    // separately would give 2 here.
    EXPECT_EQ(counting.writes, 1);

    enterName(c.code);
    EXPECT_EQ(G().*c.global, c.second);
    EXPECT_EQ(savedNumber(c.key), c.second);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], c.secondMessage);
    // The repeat costs one more write, making 2 in total, even for an unlock whose value stays at
    // 1.
    EXPECT_EQ(counting.writes, 2);
    // The counter dies at the end of this pass, so the game must get its own storage back first or
    // it would keep a dangling pointer.
    game().backends().storage = &session->storage();
  }
}

TEST_F(MenuTest, TheTwoGameBackgroundCodesSwitchBetweenEachOther) {
  enterMenuNamed();
  struct Step {
    const char* code;
    int background;
  } steps[] = {{"LIMONBRAVO", 1}, {"TEMPLOGRIS47", 2}, {"LIMONBRAVO", 1},
               {"LIMONBRAVO", 0}, {"TEMPLOGRIS47", 2}, {"TEMPLOGRIS47", 0}};
  // From 0 the value goes 1, 2, 1, 0, 2, 0. The code of the other background replaces the current
  // one directly, and only the code of the current background switches it off.
  for (const Step& s : steps) {
    enterName(s.code);
    EXPECT_EQ(G().codigofondojuego, s.background) << s.code;
    EXPECT_EQ(savedNumber("codigofondojuego"), s.background) << s.code;
  }
  // The fourth step is the first to repeat the active code, so its message is the first about
  // switching off.
  EXPECT_EQ(messages()[3], "CÓDIGO DESACTIVADO.");
}

TEST_F(MenuTest, LowerCaseOrAnExtraBlankIsAnOrdinaryName) {
  enterMenuNamed();
  // The variants differ in case, in a leading, trailing or doubled blank, or in a missing one.
  // Trimming or folding the text before comparing would make some of them match.
  for (const char* name : {"onu bel", "ONU BEL ", " SOL TIMO", "SOL  TIMO", "tucanoverdes",
                           "LimonBravo", "KOBALTNUEZ"}) {
    enterName(name);
    EXPECT_EQ(G().nombreusuario, name);
  }
  EXPECT_TRUE(messages().empty());
  // The codes only set 0, 1 or 2, so a sum of zero means that each field is zero.
  EXPECT_EQ(G().codigo1 + G().codigo2 + G().codigo3, 0);
  EXPECT_EQ(G().codigofondomenu + G().codigofondojuego, 0);
  // The key must be absent, not just zero: an ordinary name writes nothing about codes.
  EXPECT_FALSE(savedNumber("codigo1").has_value());
  EXPECT_FALSE(game().exists<play_zorvo>());
}

TEST_F(MenuTest, TheZorvoCodeShowsItsButtonAtOnceAndOnlyOnce) {
  enterMenuNamed();
  EXPECT_EQ(count("play_zorvo"), 0);
  enterName("SOL TIMO");
  // Entering the code has run just one frame since the reply, so the button is made by the code
  // itself and not by reopening the room.
  ASSERT_EQ(count("play_zorvo"), 1);
  tk::Entity* b = game().firstByName("play_zorvo");
  EXPECT_EQ(b->x, 890);
  EXPECT_EQ(b->y, 850);
  EXPECT_EQ(b->depth, -1);
  // Repeating the code leaves it unlocked and must not put a second button on top of the first.
  enterName("SOL TIMO");
  EXPECT_EQ(count("play_zorvo"), 1);
  // The next time the menu opens the button is there from the start.
  game().goTo("rm_info");
  frames(1);
  game().goTo("rm_menu");
  frames(1);
  EXPECT_EQ(count("play_zorvo"), 1);
  ASSERT_TRUE(tapOn("play_zorvo"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_juegoZorvo");
}

TEST_F(MenuTest, TheMenuBackgroundCodeTurnsTheBackgroundAtOnceAndBack) {
  enterMenuNamed();
  // Frame 0 is the usual picture and frame 1 the one the code brings, so the frame shows the state
  // of the code.
  ASSERT_EQ(game().first<fondo_menu>()->frame, 0);
  enterName("TUCANOVERDES");
  EXPECT_EQ(game().first<fondo_menu>()->frame, 1);
  game().goTo("rm_info");  // the information screen's background follows the same code
  frames(1);
  EXPECT_EQ(game().first<fondo_menus>()->frame, 1);
  game().goTo("rm_menu");
  frames(1);
  EXPECT_EQ(game().first<fondo_menu>()->frame, 1);
  enterName("TUCANOVERDES");
  EXPECT_EQ(game().first<fondo_menu>()->frame, 0);
  EXPECT_EQ(savedNumber("codigofondomenu"), 0);
}

// --- what the menu shows -------------------------------------------------------------------

TEST_F(MenuTest, TitleAndLabelsShowTheBestsAndTheBalance) {
  // The three numbers differ, so finding a text on the canvas also tells which label drew it.
  writeSave({{"usuario", std::string("Rocio")},
             {"puntaje", 4321.0},
             {"puntajetotal", 987.0},
             {"puntajeonline", 55.0}});
  enterMenu();
  frames(1);
  auto& canvas = session->canvas();
  const tk::DrawOp* title = canvas.findText("TRONKEL - THE GAME");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, 1160);
  EXPECT_EQ(title->y, 100);
  EXPECT_EQ(title->halign, tk::HAlign::Right);
  EXPECT_EQ(title->color, tk::kWhite);
  EXPECT_EQ(title->font, game().assets().font("ftn_puntaje"));
  struct Label {
    const char* kind;
    const char* caption;
    const char* value;
  } labels[] = {{"mejor_puntaje", "Mejor puntaje personal", "4321"},
                {"dinero_total", "Dinero total", "987"},
                {"mejor_puntaje_temporada", "Puntaje de temporada", "55"}};
  for (const Label& l : labels) {
    SCOPED_TRACE(l.kind);
    tk::Entity* e = game().firstByName(l.kind);
    ASSERT_NE(e, nullptr);
    const tk::DrawOp* caption = canvas.findText(l.caption);
    const tk::DrawOp* value = canvas.findText(l.value);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(value, nullptr);
    // The texts are placed relative to their label's entity: the caption 45 to the right and 35
    // above, the value 160 to the right and 10 below. Right alignment keeps the value's end fixed
    // however many digits it has.
    EXPECT_EQ(caption->x, e->x + 45);
    EXPECT_EQ(caption->y, e->y - 35);
    EXPECT_EQ(caption->halign, tk::HAlign::Center);
    EXPECT_EQ(caption->font, game().assets().font("ftn_tam_minimo"));
    EXPECT_EQ(value->x, e->x + 160);
    EXPECT_EQ(value->y, e->y + 10);
    EXPECT_EQ(value->halign, tk::HAlign::Right);
    EXPECT_EQ(value->color, tk::kBlack);
    EXPECT_EQ(value->font, game().assets().font("ftn_online_score"));
  }
}

TEST_F(MenuTest, TheHiddenModesEntriesComeWithItsUnlock) {
  std::map<std::string, IniValue> save{
      {"usuario", std::string("Rocio")}, {"puntajeoculto", 70.0}, {"puntajeonlineoculto", 30.0}};
  // Marks characters 2 to 40 as owned, which unlocks the hidden mode. personaje1 is left out and
  // the unlock still comes.
  for (int n = 2; n <= 40; ++n) save["personaje" + std::to_string(n)] = 1.0;
  writeSave(save);
  enterMenu();
  frames(1);
  struct Entry {
    const char* kind;
    double x, y;
  } entries[] = {{"boton_play_oculto", 600, 850},
                 {"mejor_puntaje_oculto", 660, 420},
                 {"mejor_puntaje_temporada_oculto", 660, 570}};
  for (const Entry& e : entries) {
    tk::Entity* it = game().firstByName(e.kind);
    ASSERT_NE(it, nullptr) << e.kind;
    EXPECT_EQ(it->x, e.x);
    EXPECT_EQ(it->y, e.y);
  }
  EXPECT_NE(session->canvas().findText("70"), nullptr);
  EXPECT_NE(session->canvas().findText("30"), nullptr);
  // The hidden pair carries the mode's name on a ribbon over each icon; the main labels do not.
  auto& c = session->canvas();
  auto ribbons = c.spritesNamed("spr_cinta_modo");
  // Exactly two ribbons in the whole frame, which also shows that the main labels have none.
  ASSERT_EQ(ribbons.size(), 2u);
  for (const char* kind : {"mejor_puntaje_oculto", "mejor_puntaje_temporada_oculto"}) {
    const tk::Entity* label = game().firstByName(kind);
    bool ribbon = false, name = false;
    // A ribbon does not say whose it is, so it is matched by place: left of the label and exactly
    // 38 below it.
    for (const auto* r : ribbons) ribbon = ribbon || (r->x < label->x && r->y == label->y + 38);
    // The word is drawn more than once, so it must lie within 65 of the label's height. For labels
    // at 420 and 570 that gives 355 to 485 and 505 to 635, which do not overlap, so neither can
    // claim the other's word.
    for (const auto* t : c.texts())
      name = name || (t->text == "OCULTO" && t->x < label->x && std::abs(t->y - label->y) < 65);
    EXPECT_TRUE(ribbon) << kind;
    EXPECT_TRUE(name) << kind;
  }
  // The mode buttons' words are bold like JUGAR's, with the same outline, and fit right of the
  // play sign.
  const tk::DrawOp* jugar = c.findText("JUGAR");
  const tk::DrawOp* oculto = nullptr;
  // The labels' words are near 420 and 570, so a height over 800 picks the word on the button at
  // 850.
  for (const auto* t : c.texts())
    if (t->text == "OCULTO" && t->y > 800) oculto = t;
  ASSERT_TRUE(jugar && oculto);
  EXPECT_EQ(oculto->kind, jugar->kind);
  const tk::FontDef& big = game().assets().fontDef(jugar->font);
  const tk::FontDef& small = game().assets().fontDef(oculto->font);
  // The same font file gives the same bold face. The sizes are free to differ, as the longer word
  // has less room.
  EXPECT_EQ(small.file, big.file);
  const tk::Box button = game().firstByName("boton_play_oculto")->box();
  // The canvas measures with the font set last, so it has to be set before textWidth.
  c.setFont(oculto->font);
  // The word is centred on x, so half its width goes to each side. It must stop 8 short of the
  // right edge and, below, start at least 100 in from the left to clear the play sign.
  EXPECT_LE(oculto->x + c.textWidth("OCULTO") / 2, button.right - 8);
  EXPECT_GE(oculto->x - c.textWidth("OCULTO") / 2, button.left + 100);
  ASSERT_TRUE(tapOn("boton_play_oculto"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_JuegoOculto");
}

TEST_F(MenuTest, ButtonsLeadToTheirScreens) {
  struct Case {
    const char* button;
    const char* room;
  } cases[] = {{"crear_tienda", "rm_tienda_pesonajes"}, {"info", "rm_info"}, {"play", "rm_juego"}};
  for (const Case& c : cases) {
    // The case before has left the menu. A new session also brings clicks() back to zero, so each
    // button can be checked for exactly one sound.
    freshSave();
    enterMenuNamed();
    ASSERT_TRUE(tapOn(c.button)) << c.button;
    frames(1);
    EXPECT_EQ(game().roomName(), c.room) << c.button;
    EXPECT_EQ(clicks(), 1) << c.button;
  }
}

TEST_F(MenuTest, ButtonsShrinkWhileHeldAndReturnOnTheLift) {
  enterMenuNamed();
  // Held, a button is 0.1 smaller than at rest. The resting sizes differ, so both are listed.
  struct Case {
    const char* kind;
    double pressed, resting;
  } cases[] = {{"play", 0.9, 1.0},         {"crear_tienda", 0.7, 0.8},
               {"info", 0.7, 0.8},         {"boton_compartir", 0.7, 0.8},
               {"boton_sonido", 0.7, 0.8}, {"configuracion", 0.9, 1.0}};
  // One session serves the whole table, since no press here ends as a tap and the menu stays open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tk::Entity* e = game().firstByName(c.kind);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->xscale, c.resting);
    tk::Box b = e->box();
    down(b.centreX(), b.centreY());
    frames(1);
    EXPECT_DOUBLE_EQ(e->xscale, c.pressed);
    move(5, 5);  // dragged off: no tap, but the lift restores the size
    frames(1);
    up();
    frames(1);
    EXPECT_DOUBLE_EQ(e->xscale, c.resting);
    EXPECT_EQ(game().roomName(), "rm_menu");
  }
}

// --- the song and the sound switch ---------------------------------------------------------

TEST_F(MenuTest, TheSongStartsLoopingUnlessItWasPaused) {
  // The saved song number counts from zero while the sounds count from one: cancionactual 2 is
  // cancionfondo3, and cancion3 marks it as owned.
  writeSave({{"usuario", std::string("Rocio")}, {"cancionactual", 2.0}, {"cancion3", 1.0}});
  enterMenu();
  tk::SoundId song = sound("cancionfondo3");
  EXPECT_TRUE(session->audio().isPlaying(song));
  EXPECT_EQ(session->audio().playCount(song), 1);
  // Coming back with the song playing does not start it again; a paused one stays paused.
  game().goTo("rm_info");
  frames(1);
  game().goTo("rm_menu");
  frames(1);
  // A play count still at 1 shows that the menu found the song playing and left it alone. Starting
  // it on each visit would give 2.
  EXPECT_EQ(session->audio().playCount(song), 1);
  session->audio().pause(song);
  game().goTo("rm_info");
  frames(1);
  game().goTo("rm_menu");
  frames(1);
  EXPECT_EQ(session->audio().playCount(song), 1);
  // The menu must tell a paused song from a stopped one, or returning to it would start the music
  // again.
  EXPECT_TRUE(session->audio().isPaused(song));
}

TEST_F(MenuTest, TheSoundSwitchStopsTheSongAndSilencesTheMenu) {
  enterMenuNamed();
  // songName() turns the number of the chosen song into the name of its sound, so the test does
  // not depend on which song is the default.
  tk::SoundId song = sound(songName(G().cancionfondo));
  tk::Entity* sw = game().firstByName("boton_sonido");
  ASSERT_EQ(sw->frame, 0);
  ASSERT_TRUE(tapOn("boton_sonido"));
  EXPECT_EQ(G().sonido, 0);
  EXPECT_EQ(sw->frame, 1);
  EXPECT_FALSE(session->audio().isPlaying(song));
  EXPECT_EQ(clicks(), 0);  // the switch itself makes no sound
  ASSERT_TRUE(tapOn("configuracion"));
  // Other buttons still act while the sound is off. Only their click is missing, so the count
  // stays at zero.
  ASSERT_TRUE(tapOn("mas_vel"));
  EXPECT_EQ(clicks(), 0);
  // The panel has to go first, because the sound switch is blocked while it is open.
  ASSERT_TRUE(tapOn("cerrar_conf"));
  ASSERT_TRUE(tapOn("boton_sonido"));
  EXPECT_EQ(G().sonido, 1);
  EXPECT_EQ(sw->frame, 0);
  EXPECT_TRUE(session->audio().isPlaying(song));
  // The last call must be the song starting. A click played after it would show up here instead.
  EXPECT_EQ(session->audio().calls().back().op, "play");
  EXPECT_TRUE(session->audio().calls().back().loop);
  // Sound is never saved: the next launch starts with it on.
  ASSERT_TRUE(tapOn("boton_sonido"));
  // The sound was just switched off, so a 1 after the new start can only be the default.
  boot();
  EXPECT_EQ(G().sonido, 1);
}

// --- the speed panel -----------------------------------------------------------------------

TEST_F(MenuTest, TheSpeedPanelStepsWithinItsLimits) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("configuracion"));
  ASSERT_TRUE(game().exists<fondo_control_veloc>());
  for (const char* kind : {"cerrar_conf", "mas_vel", "menos_vel"}) EXPECT_EQ(count(kind), 1);
  EXPECT_EQ(game().firstByName("cerrar_conf")->x, 660);
  EXPECT_EQ(game().firstByName("cerrar_conf")->y, 340);
  EXPECT_EQ(game().firstByName("mas_vel")->x, 1260);
  EXPECT_EQ(game().firstByName("menos_vel")->x, 660);
  // The bar moves 40 for each unit of speed: x = 760 + (speed - 10) * 40. A speed of 12 gives 840
  // and 20 gives 1160.
  EXPECT_EQ(G().xbarra, 760);  // nothing saved: 10, the far left
  EXPECT_EQ(clicks(), 1);

  ASSERT_TRUE(tapOn("mas_vel"));
  // Each tap is saved at once in steps of 2, without waiting for the panel to close.
  EXPECT_EQ(savedNumber("velocidad"), 12);
  EXPECT_EQ(G().xbarra, 840);
  ASSERT_TRUE(tapOn("cerrar_conf"));
  EXPECT_FALSE(game().exists<fondo_control_veloc>());
  ASSERT_TRUE(tapOn("configuracion"));
  EXPECT_EQ(G().xbarra, 840);  // reopened where it was left

  // Four more steps take 12 to 20, the upper limit.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tapOn("mas_vel"));
  EXPECT_EQ(savedNumber("velocidad"), 20);
  EXPECT_EQ(G().xbarra, 1160);
  int before = clicks();
  ASSERT_TRUE(tapOn("mas_vel"));  // at 20: no change, but the tap still sounds
  EXPECT_EQ(savedNumber("velocidad"), 20);
  EXPECT_EQ(G().xbarra, 1160);
  EXPECT_EQ(clicks(), before + 1);

  // Five steps take 20 back to 10. The sixth tap, below, must go no lower.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tapOn("menos_vel"));
  EXPECT_EQ(savedNumber("velocidad"), 10);
  EXPECT_EQ(G().xbarra, 760);
  ASSERT_TRUE(tapOn("menos_vel"));
  EXPECT_EQ(savedNumber("velocidad"), 10);
  EXPECT_EQ(G().xbarra, 760);
  EXPECT_TRUE(game().exists<fondo_control_veloc>());  // taps on its buttons keep it open
}

TEST_F(MenuTest, ASettingsTapWhileThePanelIsOpenDoesNothing) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("configuracion"));
  tk::Entity* conf = game().firstByName("configuracion");
  tk::Box b = conf->box();
  down(b.centreX(), b.centreY());
  frames(1);
  EXPECT_DOUBLE_EQ(conf->xscale, 1.0);  // no pressed look either
  up();
  frames(1);
  EXPECT_EQ(count("fondo_control_veloc"), 1);
  // The one click is from the tap that opened the panel.
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MenuTest, TheHintGoesForGoodWithTheFirstPlusTap) {
  enterMenuNamed();
  frames(1);
  EXPECT_EQ(drawn("spr_tutorial"), 1u);  // on the settings button
  ASSERT_TRUE(tapOn("configuracion"));
  frames(1);
  EXPECT_EQ(drawn("spr_tutorial"), 2u);  // and on the plus button
  tk::Entity* conf = game().firstByName("configuracion");
  auto hints = session->canvas().spritesNamed("spr_tutorial");
  // Looks for one hint 80 right of and 80 above the settings button. The order in which the two
  // are drawn does not matter.
  EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [&](const tk::DrawOp* op) {
    return op->x == conf->x + 80 && op->y == conf->y - 80;
  }));
  ASSERT_TRUE(tapOn("menos_vel"));
  frames(1);
  EXPECT_EQ(drawn("spr_tutorial"), 2u);
  // The minus button leaves the hint alone and writes nothing, so the key is still absent.
  EXPECT_FALSE(savedNumber("tuto").has_value());
  ASSERT_TRUE(tapOn("mas_vel"));
  frames(1);
  EXPECT_EQ(drawn("spr_tutorial"), 0u);
  EXPECT_EQ(savedNumber("tuto"), 1);
  // A new start on the same save shows that tuto is what keeps the hint away, and not something
  // held in memory.
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  frames(1);
  EXPECT_EQ(drawn("spr_tutorial"), 0u);
}

TEST_F(MenuTest, TheHintDoesNotOpenTheStoreEveryFrame) {
  enterMenuNamed();
  CountingStorage counting(game().storage());
  game().backends().storage = &counting;
  // The hint is showing throughout, as tuto has not been saved. If drawing it wrote the store each
  // frame, the count would reach 120.
  frames(120);
  EXPECT_EQ(counting.writes, 0);
  // The counter is local to this test, so the session's own storage goes back before it is
  // destroyed.
  game().backends().storage = &session->storage();
}

TEST_F(MenuTest, ATouchOutsideClosesThePanelFiveFramesAfterTheLift) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("configuracion"));
  // A finger held outside keeps the panel until it is lifted.
  down(1800, 1000);
  frames(30);
  // Thirty frames is far beyond the delay of five, so the wait must be counted from the lift and
  // not from the touch.
  EXPECT_TRUE(game().exists<fondo_control_veloc>());
  up();
  int frame = 0;
  // The limit of 20 turns a panel that never closes into a failed comparison instead of an endless
  // loop.
  while (game().exists<fondo_control_veloc>() && frame < 20) {
    frames(1);
    ++frame;
  }
  EXPECT_EQ(frame, 5);
  // The panel takes its three buttons with it. Left behind, they could still be tapped.
  for (const char* kind : {"cerrar_conf", "mas_vel", "menos_vel"}) EXPECT_EQ(count(kind), 0);
  // A touch inside the panel, off its buttons, keeps it.
  ASSERT_TRUE(tapOn("configuracion"));
  tap(960, 760);
  // Twice the closing delay, so a panel that was going to close would be gone by now.
  frames(10);
  EXPECT_TRUE(game().exists<fondo_control_veloc>());
}

// --- the share panel -----------------------------------------------------------------------

TEST_F(MenuTest, MenuButtonsStandStillWhileTheSharePanelIsOpen) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("boton_compartir"));
  ASSERT_TRUE(game().exists<fondo_share>());
  EXPECT_EQ(clicks(), 0);  // the share button makes no sound
  for (const char* kind :
       {"compartir_discord", "compartir_whatsapp", "compartir_telegram", "compartir_facebook",
        "compartir_messenger", "compartir_twitter", "compartir_instagram"})
    EXPECT_EQ(count(kind), 1) << kind;
  ASSERT_TRUE(tapOn("boton_compartir"));  // a second tap opens nothing more
  EXPECT_EQ(count("fondo_share"), 1);
  EXPECT_EQ(count("compartir_whatsapp"), 1);

  for (const char* kind : {"crear_tienda", "info", "play", "boton_sonido", "boton_user"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(game().exists<fondo_share>());
    tk::Entity* e = game().firstByName(kind);
    // Resting sizes differ from button to button, so each is compared with its own.
    double rest = e->xscale;
    tk::Box b = e->box();
    down(b.centreX(), b.centreY());
    frames(1);
    EXPECT_DOUBLE_EQ(e->xscale, rest);
    up();
    frames(1);
    EXPECT_EQ(game().roomName(), "rm_menu");
    // Still 1, so the tap on the sound switch did not turn it off.
    EXPECT_EQ(G().sonido, 1);
    EXPECT_FALSE(session->dialogs().open());
    // Neither the blocked buttons nor the share button sound, so the count can be held to zero
    // through the whole loop.
    EXPECT_EQ(clicks(), 0);
    // That touch was outside the panel: it closes a little later. Open it again.
    frames(5);
    ASSERT_FALSE(game().exists<fondo_share>());
    ASSERT_TRUE(tapOn("boton_compartir"));
  }
  // Nor does the settings button: the two panels never show at once.
  ASSERT_TRUE(tapOn("configuracion"));
  EXPECT_FALSE(game().exists<fondo_control_veloc>());
  closeSharePanel();
  // With the panel gone the same button works, so the block lasts only as long as the panel.
  ASSERT_TRUE(tapOn("crear_tienda"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_tienda_pesonajes");
}

// A tap inside the speed panel over the hidden play button starts no run, and no button under
// the panel grows, shrinks or acts.
TEST_F(MenuTest, MenuButtonsStandStillWhileTheSpeedPanelIsOpen) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("configuracion"));
  ASSERT_TRUE(game().exists<fondo_control_veloc>());
  for (const char* kind :
       {"play", "crear_tienda", "info", "boton_sonido", "boton_user", "boton_compartir"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(game().exists<fondo_control_veloc>());
    // Opening this panel does sound, unlike the share panel, so the clicks of earlier passes have
    // to be allowed for.
    const int before = clicks();
    tk::Entity* e = game().firstByName(kind);
    ASSERT_NE(e, nullptr);
    double rest = e->xscale;
    tk::Box b = e->box();
    down(b.centreX(), b.centreY());
    frames(1);
    EXPECT_DOUBLE_EQ(e->xscale, rest);
    up();
    frames(1);
    EXPECT_EQ(game().roomName(), "rm_menu");
    EXPECT_EQ(G().sonido, 1);
    EXPECT_FALSE(session->dialogs().open());
    EXPECT_FALSE(game().exists<fondo_share>());
    EXPECT_EQ(clicks(), before);
    // A touch outside the panel closes it a few frames later: open it again for the next one.
    frames(6);
    // A button that lies under the panel counts as a touch inside and leaves it open, so it is
    // opened again only if it has closed.
    if (!game().exists<fondo_control_veloc>()) {
      ASSERT_TRUE(tapOn("configuracion"));
    }
  }
  // Closed, the buttons act again.
  ASSERT_TRUE(tapOn("cerrar_conf"));
  frames(10);
  ASSERT_FALSE(game().exists<fondo_control_veloc>());
  ASSERT_TRUE(tapOn("play"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_juego");
}

TEST_F(MenuTest, ATouchOutsideClosesTheSharePanelThreeFramesAfterTheLift) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("boton_compartir"));
  down(960, 1000);
  frames(20);
  EXPECT_TRUE(game().exists<fondo_share>());
  up();
  int frame = 0;
  while (game().exists<fondo_share>() && frame < 20) {
    frames(1);
    ++frame;
  }
  // Three frames, against five for the speed panel, again counted from the lift.
  EXPECT_EQ(frame, 3);
  EXPECT_EQ(count("compartir_facebook"), 0);
  // Touches on the panel leave it open.
  ASSERT_TRUE(tapOn("boton_compartir"));
  tap(960, 400);
  ASSERT_TRUE(tapOn("compartir_discord"));
  frames(10);
  EXPECT_TRUE(game().exists<fondo_share>());
}

TEST_F(MenuTest, ShareButtonsAreDimmedUntilTheirAppAnswersYes) {
  enterMenuNamed();
  auto& phone = session->phone();
  // The two apps are marked before the panel opens, so its buttons find them on their first query.
  phone.setInstalled("com.whatsapp", true);
  phone.setInstalled("com.facebook.katana", true);
  ASSERT_TRUE(tapOn("boton_compartir"));
  struct Case {
    const char* kind;
    double alpha;
  } cases[] = {{"compartir_discord", 0.5},   {"compartir_whatsapp", 1},
               {"compartir_telegram", 0.5},  {"compartir_facebook", 1},
               {"compartir_messenger", 0.5}, {"compartir_twitter", 0.5},
               {"compartir_instagram", 0.5}};
  // Full strength for the two installed apps and half for the other five, right after opening.
  for (const Case& c : cases) EXPECT_EQ(game().firstByName(c.kind)->alpha, c.alpha) << c.kind;
  // The fake phone logs its calls as text: the query, the package and the type of content.
  EXPECT_NE(
      std::find(phone.calls().begin(), phone.calls().end(), "can_share com.discord text/plain"),
      phone.calls().end());

  // A tap on a missing app does nothing but say so in the log.
  size_t shares = phone.calls().size();
  ASSERT_TRUE(tapOn("compartir_telegram"));
  EXPECT_TRUE(game().log().contains("La aplicación no esta instalada."));
  // Only calls made after the mark are looked at. The prefix "share " leaves out the "can_share"
  // queries, which go on meanwhile.
  EXPECT_EQ(std::count_if(phone.calls().begin() + long(shares), phone.calls().end(),
                          [](const std::string& c) { return c.rfind("share ", 0) == 0; }),
            0);

  // Installed meanwhile: it lights up within a second, without reopening the panel, and then
  // stops asking.
  phone.setInstalled("org.telegram.messenger", true);
  tk::Entity* telegram = game().firstByName("compartir_telegram");
  frames(60);
  EXPECT_EQ(telegram->alpha, 1);
  auto asked = [&] {
    return std::count(phone.calls().begin(), phone.calls().end(),
                      "can_share org.telegram.messenger text/plain");
  };
  long n = asked();
  // Three more seconds at 60 frames each. A button that still asked once a second would add about
  // three queries.
  frames(180);
  EXPECT_EQ(asked(), n);
  // Discord is still missing, and 240 frames have passed since the panel opened, enough for about
  // four rounds of asking.
  EXPECT_GT(
      std::count(phone.calls().begin(), phone.calls().end(), "can_share com.discord text/plain"),
      3);  // still asked about every second

  const std::string store = game().settings().store_url;
  ASSERT_TRUE(tapOn("compartir_telegram"));
  // Checked straight after the tap, because the queries for missing apps keep adding calls.
  // Telegram gets a title and a sentence with the link.
  EXPECT_EQ(phone.calls().back(),
            "share org.telegram.messenger [Compartir con:] Descarga el "
            "juego de Tronkel " +
                store);
  ASSERT_TRUE(tapOn("compartir_facebook"));
  // Facebook gets the bare link with an empty title.
  EXPECT_EQ(phone.calls().back(), "share com.facebook.katana [] " + store);
  EXPECT_TRUE(game().exists<fondo_share>());  // a share leaves the panel open
}

// --- the information screen ----------------------------------------------------------------

TEST_F(MenuTest, TheInformationScreenOpensTheMakersPagesAndGoesBack) {
  enterMenuNamed();
  ASSERT_TRUE(tapOn("info"));
  frames(1);
  ASSERT_EQ(game().roomName(), "rm_info");
  // The addresses come from the game's settings, so the test follows a change to them.
  const tk::Settings& s = game().settings();
  struct Case {
    const char* kind;
    std::string url;
  } cases[] = {{"instagram", s.instagram_url},
               {"twitter", s.twitter_url},
               {"facebook", s.facebook_url},
               {"paginaweb", s.web_url},
               {"youtube", s.youtube_url}};
  for (const Case& c : cases) {
    int before = clicks();
    ASSERT_TRUE(tapOn(c.kind)) << c.kind;
    EXPECT_EQ(session->phone().calls().back(), "open " + c.url) << c.kind;
    EXPECT_EQ(clicks(), before + 1);
  }
  ASSERT_TRUE(tapOn("atras"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_menu");
}

// --- the 1000-coin offer -------------------------------------------------------------------

class CoinOfferTest : public MenuTest {
 protected:
  // The order matters: the save before the start, and the fill before the request, so that the
  // load finds a video to deliver. The balance of 250 is what the sums below start from.
  void SetUp() override {
    writeSave({{"usuario", std::string("Rocio")}, {"puntajetotal", 250.0}});
    enterMenu();
    session->ads().setFill(true);
    game().ads().loadRewarded(game().settings().ad_rewarded_id);
  }
  // Runs until the offer is up (a load takes 30 frames).
  void waitForOffer() {
    // Forty frames leave a margin over the 30 of a load, and the limit ends the wait if no video
    // comes.
    for (int i = 0; i < 40 && !game().exists<boton_mill_puntos>(); ++i) frames(1);
    ASSERT_TRUE(game().exists<boton_mill_puntos>());
  }
  // Taps the offer and lets the video play out.
  void watch() {
    ASSERT_TRUE(tapOn("boton_mill_puntos"));
    // The two extra frames let the events at the end of the video reach the game.
    frames(tk::ScriptedAds::kVideoFrames + 2);
  }
  int rewardedLoads() {
    const auto& calls = session->ads().calls();
    return int(std::count(calls.begin(), calls.end(),
                          "load_rewarded " + game().settings().ad_rewarded_id));
  }
};

TEST_F(CoinOfferTest, AppearsOnceAVideoIsReadyAndOnlyOnce) {
  // The load has only just been requested, so there is nothing to offer yet.
  EXPECT_FALSE(game().exists<boton_mill_puntos>());
  waitForOffer();
  tk::Entity* b = game().firstByName("boton_mill_puntos");
  EXPECT_EQ(b->x, 1440);
  EXPECT_EQ(b->y, 900);
  // The video stays ready all this time, so a check that ignored an offer already on show would
  // add more buttons.
  frames(30);
  EXPECT_EQ(count("boton_mill_puntos"), 1);
  tk::Box box = b->box();
  down(box.centreX(), box.centreY());
  frames(1);
  // This button grows while held, where the menu's own buttons shrink.
  EXPECT_DOUBLE_EQ(b->xscale, 1.1);
  up();
  frames(1);
  EXPECT_DOUBLE_EQ(b->xscale, 1.0);
}

TEST_F(CoinOfferTest, AWatchedVideoPaysAThousandIntoTheFileAndTheBalance) {
  waitForOffer();
  session->ads().setWatch(true);
  // SetUp has already requested one video, so the new request is counted from here.
  int loads = rewardedLoads();
  watch();
  // 250 + 1000, both in memory and in the file.
  EXPECT_EQ(G().dinerototal, 1250);
  EXPECT_EQ(savedNumber("puntajetotal"), 1250);
  EXPECT_EQ(game().roomName(), "rm_menu");
  // The next video is requested once this one is done, which is what lets the offer return below.
  EXPECT_EQ(rewardedLoads(), loads + 1);
  for (const char* line : {"El video de recompensas se abrio", "El video de recomensas comenzo",
                           "El video de recompensas se ha visto"})
    EXPECT_TRUE(game().log().contains(line)) << line;
  // The path for a video closed early must not run as well, since it would lead away from the
  // menu.
  EXPECT_FALSE(game().log().contains("El video de recompensas se cerro"));
  EXPECT_FALSE(game().exists<boton_mill_puntos>());
  // The next ready video brings the offer back, and it pays again.
  waitForOffer();
  watch();
  // 1250 + 1000: the second payment adds to the first.
  EXPECT_EQ(G().dinerototal, 2250);
  EXPECT_EQ(savedNumber("puntajetotal"), 2250);
}

TEST_F(CoinOfferTest, AVideoClosedEarlyPaysNothingAndLeadsToTheAfterGameScreen) {
  waitForOffer();
  session->ads().setWatch(false);
  int loads = rewardedLoads();
  watch();
  EXPECT_EQ(game().roomName(), "rm_replay");
  EXPECT_EQ(G().dinerototal, 250);
  EXPECT_EQ(savedNumber("puntajetotal"), 250);
  EXPECT_TRUE(game().log().contains("El video de recompensas se cerro"));
  // A new video is requested here too, although nothing was paid.
  EXPECT_EQ(rewardedLoads(), loads + 1);
}

TEST_F(CoinOfferTest, OnlyARewardOfOneCounts) {
  waitForOffer();
  // Posted by hand, since only the amount matters. With 2 instead of 1 the balance stays at 250
  // and the offer stays up.
  game().post(tk::AsyncEvent::ads("watched", 2));
  frames(1);
  EXPECT_EQ(G().dinerototal, 250);
  EXPECT_TRUE(game().exists<boton_mill_puntos>());
  // No reward was accepted, so closing now counts as closing early and opens the after-game
  // screen.
  game().post(tk::AsyncEvent::ads("closed"));
  frames(1);
  EXPECT_EQ(game().roomName(), "rm_replay");
}

TEST_F(CoinOfferTest, NoVideoReadyMeansATapOnlySounds) {
  waitForOffer();
  ASSERT_TRUE(tapOn("boton_mill_puntos"));
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  frames(5);
  // The video on show was the one ready: a second tap finds none.
  ASSERT_FALSE(game().ads().rewardedReady());
  ASSERT_TRUE(tapOn("boton_mill_puntos"));
  // Still 1, so the second tap showed no video.
  EXPECT_EQ(session->ads().rewardedShown(), 1);
  // Both taps sounded, whether or not there was a video to show.
  EXPECT_EQ(clicks(), 2);
}

}  // namespace
}  // namespace tronkel::test
