// SPDX-License-Identifier: MIT
// The after-game screen: the submission and the advert on arrival, the rate prompt and its
// answers, play again and close, driven through the real runtime from start-up on.
#include <cmath>
#include <filesystem>

#include "aftergame/replay.h"
#include "core/sound.h"
#include "leaderboard/highscore.h"
#include "leaderboard/servidor.h"
#include "menus/pausa.h"
#include "platform/audio.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

// The defaults stand for a first run of 300 points with sound on, something to send and no advert
// ready, so each test changes only the fields its rule depends on. With juegos at 1 the rate
// prompt stays away.
struct Arrival {
  int juegos = 1;
  int64_t punaje = 300;
  int enviar = 1;
  bool adReady = false;
  int sonido = 1;
  bool fingerHeld = false;  // a finger goes down on the prompt's place before the screen comes
  std::map<std::string, IniValue> saved;  // keys in control.ini before start-up
};

class ReplayTest : public GameTest {
 protected:
  // Starts the game on a fresh save, waits for the menu, then arrives as a run would leave it.
  void arrive(const Arrival& a) {
    // A test may arrive several times, so the session and save of the case before are dropped
    // first. Otherwise a juegocalificado written by one answer would keep the prompt from the next
    // case.
    session.reset();
    std::filesystem::remove(dir.path() / "control.ini");
    std::map<std::string, IniValue> keys = a.saved;
    // Set after the copy, so it replaces any usuario given in saved.
    keys["usuario"] = std::string("Lince");
    writeSave(keys);
    make();
    session->ads().setFill(a.adReady);  // start-up loads an interstitial
    session->start();
    // A failed ASSERT in here returns from arrive() only; the test that called it carries on with
    // its own checks.
    ASSERT_TRUE(runUntilRoom("rm_menu"));
    // The globals are written once start-up is over and before goTo(), so the screen finds on
    // arrival the values a finished run would have left.
    G().juegos = a.juegos;
    G().punaje = a.punaje;
    G().enviar_puntaje = a.enviar;
    G().sonido = a.sonido;
    // Requests and sounds from start-up and the menu are dropped, so the counters below see only
    // what happens from here on.
    session->http().requests().clear();
    session->audio().clear();
    // The press gets a frame of its own while the menu is still up, so it is older than the prompt
    // it lies over.
    if (a.fingerHeld) {
      down(960, 450);
      frames(1);
    }
    game().goTo("rm_replay");
    frames(1);
    ASSERT_EQ(game().roomName(), "rm_replay");
  }
  // Built from the game's own server setting, so a request to another address is not counted as a
  // submission.
  std::string submissionUrl() {
    return direccionServidor(game().settings().server_url, "Tronkel/EnviarDatos.php");
  }
  size_t submissions() {
    size_t n = 0;
    for (const auto& r : session->http().requests()) n += r.url == submissionUrl();
    return n;
  }
  // Gives the handle of the earliest submission since arrive() emptied the list, or -1 when there
  // was none.
  int submissionHandle() {
    for (const auto& r : session->http().requests())
      if (r.url == submissionUrl()) return r.handle;
    return -1;
  }
  // One of the three is enough, so expecting false demands that all of them are gone, while
  // expecting true does not prove that all are there.
  bool promptUp() {
    return game().exists<mensaje_calificar_juego>() || game().exists<boton_si>() ||
           game().exists<boton_no>();
  }
  int clicks() { return session->audio().playCount(game().assets().sound("snd_aceptar")); }
  // Looks up the song that cancionfondo names at the moment of the call; pauses of other sounds
  // are left out.
  int songPauses() {
    tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
    int n = 0;
    for (const auto& c : session->audio().calls()) n += c.op == "pause" && c.sound == song;
    return n;
  }
  // Copied into a vector so that a test can compare the whole log, order included, with a written
  // list.
  std::vector<std::string> phoneCalls() {
    const auto& calls = session->phone().calls();
    return {calls.begin(), calls.end()};
  }
};

TEST_F(ReplayTest, TheScreenHoldsItsButtonsTheSubmitterAndTheSeasonTable) {
  arrive({});
  for (const char* kind : {"replay", "cerrar", "send_new", "highscore"})
    EXPECT_NE(game().firstByName(kind), nullptr) << kind;
  frames(1);
  EXPECT_FALSE(session->canvas().spritesNamed("spr_fondo_replay").empty());
}

TEST_F(ReplayTest, TheButtonsWordsAreNoWiderThanTheButtonsAndStandOnPlates) {
  arrive({});
  frames(1);
  auto& c = session->canvas();
  for (const char* kind : {"replay", "cerrar"}) {
    SCOPED_TRACE(kind);
    const tk::Entity* button = game().firstByName(kind);
    ASSERT_NE(button, nullptr);
    const tk::Box b = button->box();
    const tk::DrawOp* words = nullptr;
    // The caption is found by its place: same x as the button and below its bottom edge. If
    // several texts fit, the last one drawn is taken.
    for (const auto* op : c.texts())
      if (op->x == button->x && op->y > b.bottom) words = op;
    ASSERT_NE(words, nullptr);
    // Widths depend on the font in use, so the one the words were drawn with is set before
    // measuring.
    c.setFont(words->font);
    for (const std::string& line : tk::splitLines(words->text))
      EXPECT_LE(c.textWidth(line), b.right - b.left) << line;
    // A plate right under the words, wider than they are.
    bool plate = false;
    // One fitting plate is enough: same x as the button and less than one unit from the words in
    // height. Only the first line of the caption is measured against it.
    for (const auto* p : c.spritesNamed("spr_placa_leyenda"))
      plate = plate || (p->x == button->x && std::abs(p->y - words->y) < 1 &&
                        p->xscale * 200 > c.textWidth(tk::splitLines(words->text)[0]));
    EXPECT_TRUE(plate);
  }
}

TEST_F(ReplayTest, ThePromptComesOnlyOnTheSecondRunWhenNotYetRated) {
  // A missing key and a stored 0 both mean not rated. Runs 1 and 3 show nothing, so the count has
  // to be exactly 2, not at least 2.
  struct Case {
    int juegos;
    std::map<std::string, IniValue> saved;
    bool prompt;
  } cases[] = {{1, {}, false},
               {2, {}, true},
               {2, {{"juegocalificado", 0.0}}, true},
               {2, {{"juegocalificado", 1.0}}, false},
               {3, {}, false}};
  for (const Case& c : cases) {
    Arrival a;
    a.juegos = c.juegos;
    a.saved = c.saved;
    arrive(a);
    EXPECT_EQ(promptUp(), c.prompt) << "juegos " << c.juegos;
    if (!c.prompt) continue;
    // The finger tests lift at 960, 450 and expect the message to take it, so moving these places
    // may mean moving that point too.
    struct Placed {
      const char* kind;
      double x, y;
      int depth;
    } placed[] = {{"mensaje_calificar_juego", 960, 540, -2},
                  {"boton_no", 740, 760, -3},
                  {"boton_si", 1200, 760, -3}};
    for (const Placed& p : placed) {
      tk::Entity* e = game().firstByName(p.kind);
      ASSERT_NE(e, nullptr) << p.kind;
      EXPECT_DOUBLE_EQ(e->x, p.x) << p.kind;
      EXPECT_DOUBLE_EQ(e->y, p.y) << p.kind;
      EXPECT_EQ(e->depth, p.depth) << p.kind;
    }
  }
}

TEST_F(ReplayTest, ShortRunsGetAnAdvertWhenOneIsReadyAndOnlyWhileThereIsSomethingToSend) {
  // The limit lies between 499, which gets an advert, and 500, which gets none; a score of 0
  // counts as short. In the last row an advert is ready and the score is low, yet with enviar at 0
  // nothing is sent or shown.
  struct Case {
    int64_t punaje;
    int enviar;
    bool ready;
    int shown;
    size_t submitted;
  } cases[] = {{499, 1, true, 1, 1},
               {500, 1, true, 0, 1},
               {0, 1, true, 1, 1},
               {499, 1, false, 0, 1},
               {499, 0, true, 0, 0}};
  for (const Case& c : cases) {
    Arrival a;
    a.punaje = c.punaje;
    a.enviar = c.enviar;
    a.adReady = c.ready;
    a.juegos = 2;
    arrive(a);
    std::string what = std::to_string(c.punaje) + (c.ready ? " ready" : " none") + " enviar " +
                       std::to_string(c.enviar);
    EXPECT_EQ(session->ads().interstitialsShown(), c.shown) << what;
    EXPECT_EQ(submissions(), c.submitted) << what;
    // The prompt rule does not depend on the submission.
    EXPECT_TRUE(promptUp()) << what;
  }
}

TEST_F(ReplayTest, AcceptedWithoutNewIdTheRebuiltScreenNeitherSubmitsNorAdvertisesButPromptsAgain) {
  Arrival a;
  a.juegos = 2;
  a.punaje = 100;
  a.adReady = true;
  arrive(a);
  ASSERT_EQ(session->ads().interstitialsShown(), 1);
  ASSERT_TRUE(tapOn("boton_no"));
  ASSERT_FALSE(promptUp());
  // Without a second advert ready, a count that stays at 1 would prove nothing about the rebuilt
  // screen.
  session->ads().loadInterstitial();  // another advert would be ready for the rebuilt screen
  frames(40);
  ASSERT_TRUE(session->ads().interstitialReady());
  // This reply sets enviar_puntaje to 0, so the screen built again has nothing to send. The
  // request list is not emptied in between, so the single submission counted below is the one from
  // arrival.
  session->http().answer(submissionHandle(), 0, "1_0");
  frames(1);
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_EQ(submissions(), 1u);
  EXPECT_EQ(session->ads().interstitialsShown(), 1);
  // Answered before the rebuild, but the global still says not rated: the prompt is back.
  EXPECT_TRUE(game().exists<mensaje_calificar_juego>());
  EXPECT_TRUE(game().exists<boton_si>());
  EXPECT_TRUE(game().exists<boton_no>());
}

TEST_F(ReplayTest, WhileThePromptIsUpPlayAgainAndCloseOnlyShowTheirPress) {
  Arrival a;
  a.juegos = 2;
  arrive(a);
  for (const char* kind : {"replay", "cerrar"}) {
    tk::Entity* button = game().firstByName(kind);
    ASSERT_NE(button, nullptr);
    tk::Box b = button->box();
    down(b.centreX(), b.centreY());
    frames(1);
    // The press still shows, 0.9 while held and 1.0 once lifted, but the lift leads nowhere.
    EXPECT_DOUBLE_EQ(button->xscale, 0.9) << kind;
    up();
    frames(1);
    EXPECT_DOUBLE_EQ(button->xscale, 1.0) << kind;
    EXPECT_EQ(game().roomName(), "rm_replay") << kind;
    EXPECT_EQ(clicks(), 0) << kind;
    EXPECT_EQ(songPauses(), 0) << kind;
  }
  // With the prompt answered the same button works, which shows that the prompt alone was holding
  // it back.
  ASSERT_TRUE(tapOn("boton_no"));
  ASSERT_TRUE(tapOn("replay"));
  EXPECT_EQ(game().roomName(), "rm_juego");
}

TEST_F(ReplayTest, EveryAnswerWritesTheKeyLeavesTheGlobalAndRemovesThePrompt) {
  // Tapping the message itself rates like boton_si but makes no click even with sound on.
  struct Case {
    const char* answer;  // the kind tapped
    int sonido;
    bool rating;
    int clicks;
  } cases[] = {{"boton_si", 1, true, 1},
               {"boton_no", 1, false, 1},
               {"mensaje_calificar_juego", 1, true, 0},
               {"boton_si", 0, true, 0},
               {"boton_no", 0, false, 0}};
  for (const Case& c : cases) {
    Arrival a;
    a.juegos = 2;
    a.sonido = c.sonido;
    arrive(a);
    std::string what = std::string(c.answer) + " sonido " + std::to_string(c.sonido);
    ASSERT_TRUE(tapOn(c.answer)) << what;
    EXPECT_FALSE(promptUp()) << what;
    // A refusal is saved as 1 too, so the prompt does not return after a restart. The global stays
    // 0, which is why a screen rebuilt in the same session asks again.
    EXPECT_EQ(savedNumber("juegocalificado"), 1.0) << what;
    EXPECT_EQ(G().juegocalificado, 0) << what;
    EXPECT_EQ(phoneCalls(),
              c.rating ? std::vector<std::string>{"rate"} : std::vector<std::string>{})
        << what;
    EXPECT_EQ(clicks(), c.clicks) << what;
    EXPECT_EQ(game().roomName(), "rm_replay") << what;
  }
}

TEST_F(ReplayTest, ALiftOverThePromptFromAFingerDownElsewhereAlsoAnswers) {
  Arrival a;
  a.juegos = 2;
  arrive(a);
  // The press begins away from the prompt but after it is up. Where the finger lifts decides the
  // answer, here the message, hence the rate call.
  down(100, 100);
  frames(1);
  move(960, 450);
  frames(1);
  up();
  frames(1);
  EXPECT_FALSE(promptUp());
  EXPECT_EQ(phoneCalls(), std::vector<std::string>{"rate"});
}

// The finger that played the run is still down when the screen comes: its lift is no answer.
TEST_F(ReplayTest, AFingerHeldSinceBeforeThePromptIsLiftedWithoutAnswering) {
  Arrival a;
  a.juegos = 2;
  a.fingerHeld = true;
  arrive(a);
  ASSERT_TRUE(promptUp());
  frames(20);
  up();
  frames(2);
  EXPECT_TRUE(promptUp());
  EXPECT_TRUE(phoneCalls().empty());
  // No value at all, rather than 0, shows that the key was never written.
  EXPECT_EQ(savedNumber("juegocalificado"), std::nullopt);
  // A press that begins now answers.
  ASSERT_TRUE(tapOn("mensaje_calificar_juego"));
  EXPECT_FALSE(promptUp());
  EXPECT_EQ(phoneCalls(), std::vector<std::string>{"rate"});
}

TEST_F(ReplayTest, PlayAgainAndCloseLeadOnWithTheirSounds) {
  // Only play again with sound on pauses the song; close leaves it playing into the menu.
  struct Case {
    const char* button;
    int sonido;
    const char* room;
    int clicks;
    int pauses;
  } cases[] = {{"replay", 1, "rm_juego", 1, 1},
               {"replay", 0, "rm_juego", 0, 0},
               {"cerrar", 1, "rm_menu", 1, 0},
               {"cerrar", 0, "rm_menu", 0, 0}};
  for (const Case& c : cases) {
    Arrival a;
    a.sonido = c.sonido;
    arrive(a);
    std::string what = std::string(c.button) + " sonido " + std::to_string(c.sonido);
    ASSERT_TRUE(tapOn(c.button)) << what;
    EXPECT_EQ(game().roomName(), c.room) << what;
    EXPECT_EQ(clicks(), c.clicks) << what;
    EXPECT_EQ(songPauses(), c.pauses) << what;
  }
}

TEST_F(ReplayTest, ResumingARunBringsBackTheSongThatPlayAgainPaused) {
  for (bool withBack : {false, true}) {
    SCOPED_TRACE(withBack ? "Back" : "the resume button");
    arrive({});
    tk::SoundId song = game().assets().sound(songName(G().cancionfondo));
    ASSERT_TRUE(session->audio().isPlaying(song));  // the menu's song plays on here
    ASSERT_TRUE(tapOn("replay"));
    ASSERT_TRUE(runUntilRoom("rm_juego"));
    EXPECT_TRUE(session->audio().isPaused(song));
    down(300, 540);  // the run starts, still without its song
    frames(1);
    up();
    frames(1);
    EXPECT_TRUE(session->audio().isPaused(song));
    ASSERT_TRUE(tapOn("control_pausa"));
    if (withBack) {
      // Back acts on the key's release, so no press is sent first.
      game().input().keyRelease(tk::kKeyBack);
      frames(1);
    } else {
      ASSERT_TRUE(tapOn("reanudad_juego"));
    }
    EXPECT_FALSE(game().exists<sys_pausa>());
    // The run began with the song paused, so hearing it now shows that resuming starts it, not
    // merely that the pause left it alone.
    EXPECT_TRUE(session->audio().isPlaying(song));
  }
}

}  // namespace
}  // namespace tronkel::test
