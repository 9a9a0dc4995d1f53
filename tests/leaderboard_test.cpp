// SPDX-License-Identifier: MIT
// The score server's requests and replies, the season checks, the leaderboard panels and the
// table drawer, driven through the real runtime with the fake HTTP client answering.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "aftergame/replay.h"
#include "leaderboard/envio_puntaje.h"
#include "leaderboard/highscore.h"
#include "leaderboard/send_in.h"
#include "leaderboard/servidor.h"
#include "leaderboard/tabla_puntajes.h"
#include "leaderboard/verificar_actualizacion.h"
#include "platform/crypto.h"
#include "tests/support/game_fixture.h"
#include "tests/support/score_server.h"

namespace tronkel::test {
namespace {

// Script paths relative to the configured server address. sentTo() compares whole addresses, so
// requests are told apart by path alone. Both season checks, main and hidden, go to kVerificar and
// land in one list in the order they were sent.
constexpr const char* kEnviar = "Tronkel/EnviarDatos.php";
constexpr const char* kEnviarOculto = "Tronkel/EnviarDatosJuegoOculto.php";
constexpr const char* kRecibir = "Tronkel/RecibirDatos.php";
constexpr const char* kRecibirOculto = "Tronkel/RecibirDatosJuegoOculto.php";
constexpr const char* kVerificar = "Tronkel/VerificarAtualizacionTabla.php";

// The green expected on the player's row. The drawing tests pass it in as the highlight colour,
// while the panel tests compare it with the colour the panel picks by itself.
constexpr tk::Color kVerde{0, 128, 0};

// Two rows closed by "|": Lince (id 57) first, Oso (id 12) second.
constexpr const char* kDosFilas = "1-57-TGluY2U=-1200|2-12-T3Nv-900|";

// Shared base for the tests of submissions, panels and season checks. Objects send their requests
// as the room starts, so the globals must be in place first, and answers are fed back by request
// handle.
class LeaderboardTest : public GameTest {
 protected:
  // Enters the after-game screen straight away, the globals set as a run would leave them.
  void arrive(const std::function<void(Globals&)>& setup = {}) {
    // The file is removed before the new session is made, so no id or season best saved by an
    // earlier arrival is loaded. Without this, a loop over replies would carry the id of one case
    // into the next.
    fresh();
    make();
    G().enviar_puntaje = 1;
    G().puntajeMaxTemporada = 1200;
    G().punaje = 600;  // no advert on this screen
    // Runs after the defaults and before the room starts, so a test can override them, for example
    // with enviar_puntaje = 0, and still have the submitter see its values when it is created.
    if (setup) setup(G());
    session->start("rm_replay");
  }
  // No session and no save file: each case of a table starts from nothing.
  void fresh() {
    // The session is destroyed first, so anything its teardown might still write to the save file
    // is deleted along with it.
    session.reset();
    std::filesystem::remove(dir.path() / "control.ini");
  }
  std::string secret() { return game().settings().server_secret; }
  std::string url(const std::string& path) {
    // Uses the game's own joining function, so these expectations follow the configured address.
    // The joining itself is checked against a literal address in a separate test.
    return direccionServidor(game().settings().server_url, path);
  }
  // The requests sent to one address, in order.
  std::vector<tk::FakeHttp::Request> sentTo(const std::string& path) {
    // Copies are returned, so a list taken earlier stays as it was when more requests go out. A
    // test can hold on to the first visit's handles and compare them with a later list.
    std::vector<tk::FakeHttp::Request> out;
    for (const auto& r : session->http().requests())
      if (r.url == url(path)) out.push_back(r);
    return out;
  }
  // -1 stands for nothing sent; reply() turns it into a test failure instead of answering a
  // request that does not exist.
  int lastHandle(const std::string& path) {
    auto rs = sentTo(path);
    return rs.empty() ? -1 : rs.back().handle;
  }
  // Answers the latest request to an address and lets the reply arrive.
  void reply(const std::string& path, const std::string& text, int status = 0) {
    // Status 0 is a successful transfer and any other number used in these tests a failed one,
    // whatever the text says. The assertion below leaves only this helper when it fails, so the
    // calling test goes on.
    int h = lastHandle(path);
    ASSERT_NE(h, -1) << "nothing sent to " << path;
    session->http().answer(h, status, text);
    // The answer is handled during the next frame, so each call to reply() also moves the game on
    // by one frame. Tests that count frames between attempts have to allow for it.
    frames(1);
  }
  // The instance id tells a rebuilt screen from an untouched one: restarting the room creates a
  // new submitter with another id while the room name stays the same. 0 means there is no
  // submitter.
  int submitterId() {
    auto* s = game().first<send_new>();
    return s ? s->id() : 0;
  }
  bool logged(const std::string& line) { return game().log().contains(line); }
};

// --- requests -------------------------------------------------------------------------------

TEST_F(LeaderboardTest, AddressesJoinWithExactlyOneSlash) {
  // Slashes at the end of the base and at the start of the path are all dropped before one is put
  // between them, so none, one or two on either side give the same address.
  struct Case {
    const char* base;
    const char* path;
  } cases[] = {{"https://s.example/", "Tronkel/EnviarDatos.php"},
               {"https://s.example", "Tronkel/EnviarDatos.php"},
               {"https://s.example//", "/Tronkel/EnviarDatos.php"}};
  for (const Case& c : cases)
    EXPECT_EQ(direccionServidor(c.base, c.path), "https://s.example/Tronkel/EnviarDatos.php")
        << c.base << " + " << c.path;
}

// Only make() is called, so no room runs and the sending functions are tried directly. An id of -1
// leaves the id field out altogether, and the score is sent even when it is 0.
TEST_F(LeaderboardTest, SubmissionBodiesCarryTheIdOnlyOnceThereIsOneAndEncodeOnlyTheName) {
  make();
  struct Case {
    int64_t id;
    std::string nombre;
    int64_t puntaje;
    std::string prefix;  // the body up to secret_key
  } cases[] = {
      {-1, "Lince", 1200, "NombreUsuario=TGluY2U%3D&puntaje=1200&"},
      {57, "Lince", 1200, "id=57&NombreUsuario=TGluY2U%3D&puntaje=1200&"},
      {-1, "", 0, "NombreUsuario=&puntaje=0&"},
      // Two bytes each for Ñ and ú.
      {-1, "Ñandú", 5, "NombreUsuario=w5FhbmTDug%3D%3D&puntaje=5&"},
      // Base64's plus, slash and equals signs are percent-encoded.
      {3, "??~>", 7, "id=3&NombreUsuario=Pz9%2BPg%3D%3D&puntaje=7&"},
      {3, "¿Oso?>", 7, "id=3&NombreUsuario=wr9Pc28%2FPg%3D%3D&puntaje=7&"},
  };
  for (const Case& c : cases) {
    // The main and hidden submissions share one body format and differ only in address, so each
    // row is tried against both.
    for (bool oculto : {false, true}) {
      int h = oculto ? send_score_oculto(game(), c.id, c.nombre, c.puntaje)
                     : send_score(game(), c.id, c.nombre, c.puntaje);
      const auto& r = session->http().requests().back();
      EXPECT_EQ(r.handle, h);
      EXPECT_EQ(r.url, url(oculto ? kEnviarOculto : kEnviar));
      EXPECT_EQ(r.body, c.prefix + "secret_key=" + secret()) << c.nombre;
    }
  }
}

TEST_F(LeaderboardTest, FetchesAlwaysSendTheIdAndSeasonChecksOnlyTheId) {
  make();
  // Unlike a submission, a fetch sends id=-1 literally for a player without an id.
  get_scores(game(), -1, 10);
  EXPECT_EQ(session->http().requests().back().url, url(kRecibir));
  EXPECT_EQ(session->http().requests().back().body, "id=-1&no_lines=10&secret_key=" + secret());
  get_scores_oculto(game(), 33, 10);
  EXPECT_EQ(session->http().requests().back().url, url(kRecibirOculto));
  EXPECT_EQ(session->http().requests().back().body, "id=33&no_lines=10&secret_key=" + secret());
  verificar_actualizacion_tabla(game(), 57);
  EXPECT_EQ(session->http().requests().back().url, url(kVerificar));
  EXPECT_EQ(session->http().requests().back().body, "id=57");
}

// --- submission replies ---------------------------------------------------------------------

TEST_F(LeaderboardTest, SubmissionRepliesCountOnlyAsOneUnderscoreAndDigits) {
  // The parser is strict: exactly "1_" followed by digits, with no sign and no blanks on either
  // side. Leading zeros are accepted, so "1_007" gives 7. An empty optional means unusable, which
  // is different from 0, the answer for "accepted, no new id". The last two numbers no longer fit
  // a signed 64-bit integer and must be refused, not wrapped.
  struct Case {
    const char* reply;
    std::optional<int64_t> value;
  } cases[] = {{"1_", std::nullopt},
               {"1_5a", std::nullopt},
               {"2_5", std::nullopt},
               {"0", std::nullopt},
               {"", std::nullopt},
               {"1_-5", std::nullopt},
               {" 1_5", std::nullopt},
               {"1_5 ", std::nullopt},
               {"1_0", 0},
               {"1_57", 57},
               {"1_007", 7},
               // The largest id a saved real holds exactly, and the first one past it.
               {"1_9007199254740991", 9007199254740991},
               {"1_9007199254740992", std::nullopt},
               {"1_9223372036854775807", std::nullopt},
               {"1_9223372036854775808", std::nullopt},
               {"1_99999999999999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(valorRespuestaEnvio(c.reply), c.value) << c.reply;
}

TEST_F(LeaderboardTest, AFirstSubmissionHasNoIdAndLaterOnesStartWithIt) {
  arrive([](Globals& G) { G.nombreusuario = "Lince"; });
  auto first = sentTo(kEnviar);
  ASSERT_EQ(first.size(), 1u);
  // rfind with position 0 can match only at the very start, so this is a starts-with test. The
  // body opens with the name, which shows that no id field came before it.
  EXPECT_EQ(first[0].body.rfind("NombreUsuario=", 0), 0u) << first[0].body;

  // arrive() begins with a new session and an empty request list, so the single submission counted
  // below belongs to this second arrival alone.
  arrive([](Globals& G) {
    G.nombreusuario = "Lince";
    G.iduser = 57;
  });
  auto later = sentTo(kEnviar);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].body.rfind("id=57&", 0), 0u) << later[0].body;
}

TEST_F(LeaderboardTest, OtherRepliesAreLoggedAndChangeNothing) {
  for (const char* text : {"1_", "1_5a", "2_5", "0", ""}) {
    arrive();
    // Taken before the reply so that a restart of the room would show as a changed id.
    int before = submitterId();
    reply(kEnviar, text);
    EXPECT_TRUE(logged(std::string("ESTE ES EL RESULTADO FINAL DE EnviarDatos.php: ") + text));
    EXPECT_EQ(G().iduser, -1) << text;
    EXPECT_EQ(G().enviar_puntaje, 1) << text;
    EXPECT_EQ(submitterId(), before) << "rebuilt on " << text;
    EXPECT_FALSE(savedNumber("id").has_value()) << text;
    EXPECT_TRUE(sentTo(kVerificar).empty()) << text;
  }
}

// The parser by itself refuses "1_5 " with a trailing blank, yet these replies pass, so the end of
// the text is trimmed before it is parsed. A new id sets off a chain: it goes into the globals,
// then into the save file, then out again in a season check.
TEST_F(LeaderboardTest, ANewIdIsSavedAndStartsASeasonCheckWithIt) {
  struct Case {
    const char* reply;
    int64_t id;
  } cases[] = {{"1_57", 57},
               {"1_007", 7},
               // Trailing blanks and line breaks are the server's way of ending a reply.
               {"1_57\n", 57},
               {"1_57\r\n", 57},
               {"1_57 \t ", 57},
               {"1_9007199254740991", 9007199254740991}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    arrive();
    int before = submitterId();
    reply(kEnviar, c.reply);
    EXPECT_TRUE(logged("EL NUEVO IDE ES: " + std::to_string(c.id)));
    EXPECT_EQ(G().iduser, c.id);
    // The save file holds numbers as doubles. The largest id here, 9007199254740991, is 2^53 - 1
    // and converts without rounding, so an exact comparison is right.
    EXPECT_EQ(savedNumber("id"), double(c.id));
    auto checks = sentTo(kVerificar);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].body, "id=" + std::to_string(c.id));
    // The handle of the check is kept in a global so that its reply can be matched later, when the
    // checker is waiting for it.
    EXPECT_EQ(G().postactualizarpuntaje, checks[0].handle);
    EXPECT_TRUE(game().exists<verificar_actualizacion_puntaje>());
    // Still to submit on the next arrival; this screen stays as it is.
    EXPECT_EQ(G().enviar_puntaje, 1);
    EXPECT_EQ(submitterId(), before);
  }
}

// An id the save file cannot hold exactly is no id: it would come back as another number.
TEST_F(LeaderboardTest, AnIdPastTheExactRangeIsIgnoredLikeAnyUnusableReply) {
  // The first number is 2^53, one past the accepted range. The second is 2^64, which wraps to 0 in
  // 64-bit arithmetic and would then pass for the valid reply "1_0".
  for (const char* text : {"1_9007199254740992", "1_18446744073709551616"}) {
    arrive();
    reply(kEnviar, text);
    EXPECT_TRUE(logged(std::string("ESTE ES EL RESULTADO FINAL DE EnviarDatos.php: ") + text));
    EXPECT_EQ(G().iduser, -1) << text;
    EXPECT_FALSE(savedNumber("id").has_value()) << text;
    EXPECT_TRUE(sentTo(kVerificar).empty()) << text;
  }
}

// Terminal escapes and megabytes from a server reach the log quoted and cut short.
TEST_F(LeaderboardTest, RepliesReachTheLogQuotedAndCut) {
  arrive();
  reply(kEnviar, "\x1b[2J1_5\x07" + std::string(5000, 'z'));
  std::string line;
  // The loop keeps the last line with this prefix. Only the start of the line is compared, because
  // the rest is no longer the raw reply.
  for (const auto& l : game().log().lines())
    if (l.rfind("ESTE ES EL RESULTADO FINAL DE EnviarDatos.php: ", 0) == 0) line = l;
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  // The two control bytes appear as the visible text \x1b and \x07 after an opening quote, with
  // the printable part between them unchanged. The length check then shows that the 5000 letters
  // were cut.
  EXPECT_NE(line.find("\"\\x1b[2J1_5\\x07zzz"), std::string::npos) << line;
  EXPECT_LT(line.size(), 300u);
  EXPECT_EQ(G().iduser, -1);
}

TEST_F(LeaderboardTest, AcceptedWithoutNewIdRebuildsTheScreenOnceWithoutSendingAgain) {
  // The player must already have an id here: "1_0" means the score was taken and there is no new
  // id to store.
  arrive([](Globals& G) { G.iduser = 57; });
  int before = submitterId();
  ASSERT_EQ(sentTo(kRecibir).size(), 1u);
  reply(kEnviar, "1_0");
  // The flag has to be cleared before the room restarts. The new submitter reads it on creation
  // and would otherwise send again, get "1_0" again and restart without end.
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_TRUE(logged("SE RESETEO LA ROOM"));
  EXPECT_EQ(game().roomName(), "rm_replay");
  EXPECT_NE(submitterId(), before);
  EXPECT_EQ(submitterId(), game().first<send_new>()->id());
  // A few spare frames give a second submission the chance to show up, so that the count of one
  // below means something.
  frames(5);
  EXPECT_EQ(sentTo(kEnviar).size(), 1u);
  // The rebuilt panel fetches its table anew.
  EXPECT_EQ(sentTo(kRecibir).size(), 2u);
  EXPECT_EQ(game().count<send_new>(), 1);
}

TEST_F(LeaderboardTest, RepliesOfAnotherHandleAFailedStatusOrALeftScreenAreDropped) {
  struct Case {
    const char* name;
    std::function<void()> deliver;
  } cases[] = {
      {"another handle",
       [this] {
         // The event is posted by hand with a handle 100 above the real one and a perfectly good
         // text, so the handle is the only thing that can get it refused.
         game().post(tk::AsyncEvent::http(lastHandle(kEnviar) + 100, 0, "1_57"));
         frames(1);
       }},
      {"failed status", [this] { reply(kEnviar, "1_57", 7); }},
      {"left screen",
       [this] {
         ASSERT_TRUE(tapOn("cerrar"));
         frames(1);
         ASSERT_EQ(game().roomName(), "rm_menu");
         // The request list outlives the room, so the old submission can still be answered after
         // its submitter has gone. The id must not be taken on in the menu.
         reply(kEnviar, "1_57");
       }},
  };
  for (const Case& c : cases) {
    arrive();
    c.deliver();
    EXPECT_EQ(G().iduser, -1) << c.name;
    EXPECT_FALSE(savedNumber("id").has_value()) << c.name;
    EXPECT_FALSE(logged("EL NUEVO IDE ES: 57")) << c.name;
  }
}

// A new player's table comes before their id: once the id is handed out the table is fetched
// once more, so that the player's own row shows in green. Both modes, whether the first table
// had arrived or was still on its way.
TEST_F(LeaderboardTest, ANewIdFetchesTheTableOnceMoreForTheGreenRow) {
  struct Case {
    const char* name;
    bool oculto, tablaAntes;
  } cases[] = {{"main, table first", false, true},
               {"main, table still coming", false, false},
               {"hidden, table first", true, true},
               {"hidden, table still coming", true, false}};
  // The player who is about to get id 57 is in the second row here, as Oso, unlike in kDosFilas
  // where 57 is Lince. The final check therefore looks for Oso in the highlight colour.
  const std::string tabla = "1-31-TGluY2U=-2400|2-57-T3Nv-1200|";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The steps of arrive() are repeated by hand because the hidden mode enters another room. Both
    // season bests are set so that either submitter has a score to send.
    fresh();
    make();
    G().enviar_puntaje = 1;
    G().puntajeMaxTemporada = 1200;
    G().puntajeMaxTemporadaOculto = 1200;
    G().punaje = 600;
    session->start(c.oculto ? "rm_perder_juego_oculto" : "rm_replay");
    const char* recibir = c.oculto ? kRecibirOculto : kRecibir;
    const char* enviar = c.oculto ? kEnviarOculto : kEnviar;
    // The two branches point to different classes, and the conditional operator needs a common
    // type. Casting one to the base lets the other convert to it.
    PanelPuntajes* panel = c.oculto
                               ? static_cast<PanelPuntajes*>(game().first<highscore_juego_oculto>())
                               : game().first<highscore>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(sentTo(recibir).size(), 1u);
    EXPECT_EQ(sentTo(recibir)[0].body.rfind("id=-1&", 0), 0u);
    // With the table already there the new id triggers a second fetch at once. Without it, the
    // first fetch is still open and the second must wait until that one has been answered.
    if (c.tablaAntes) reply(recibir, tabla);
    reply(enviar, "1_57");
    if (!c.tablaAntes) {
      EXPECT_EQ(sentTo(recibir).size(), 1u);  // the attempt under way is waited for
      reply(recibir, tabla);
    }
    ASSERT_EQ(sentTo(recibir).size(), 2u);
    EXPECT_EQ(sentTo(recibir)[1].body.rfind("id=57&", 0), 0u);
    EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Listo);  // the first table stays shown
    reply(recibir, tabla);
    // Two of the panel's one-second periods at 60 frames each: enough for a repeated fetch to show
    // if the panel kept asking after the extra one.
    frames(120);
    EXPECT_EQ(sentTo(recibir).size(), 2u);  // once only
    const tk::DrawOp* mine = session->canvas().findText("Oso");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->color, PanelPuntajes::kResaltado);
  }
}

TEST_F(LeaderboardTest, NoSubmissionWhenThereIsNothingToSend) {
  arrive([](Globals& G) { G.enviar_puntaje = 0; });
  EXPECT_TRUE(sentTo(kEnviar).empty());
  ASSERT_NE(game().first<send_new>(), nullptr);
  // The submitter is still created when there is nothing to send; its handle stays at -1, so no
  // reply can be matched to it.
  EXPECT_EQ(game().first<send_new>()->handle(), -1);
}

// --- the hidden submitter -------------------------------------------------------------------

class HiddenSubmitterTest : public LeaderboardTest {
 protected:
  void arriveHidden(int64_t id, bool adReady = false) {
    make();
    session->ads().setFill(adReady);
    session->start("rm_inicio");  // the advertising service starts up here
    frames(40);
    G().nombreusuario = "Oso";
    G().iduseroculto = id;
    G().puntajeMaxTemporadaOculto = 321;
    G().enviar_puntaje = 1;
    // Requests made while the room started up are forgotten, so the tests count only what the
    // submitter sends as it is created on the next line.
    session->http().requests().clear();
    game().create<send_juego_oculto>(0, 0, 0);
  }
};

// punaje is left alone in this setup, so the advert cannot depend on a score the test has chosen.
// "Oso" encodes to T3Nv with no padding, which is why the body has nothing percent-encoded.
TEST_F(HiddenSubmitterTest, SendsTheHiddenBestAndAnAdvertWhateverTheScore) {
  arriveHidden(-1, true);
  auto sent = sentTo(kEnviarOculto);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "NombreUsuario=T3Nv&puntaje=321&secret_key=" + secret());
  EXPECT_EQ(session->ads().interstitialsShown(), 1);
}

// The hidden mode differs from the main one in what follows a new id: the submit flag drops to 0
// straight away and no season check is sent. The main id must stay untouched, since the two are
// kept apart.
TEST_F(HiddenSubmitterTest, ANewHiddenIdIsSavedAndEndsTheSubmittingWithoutACheck) {
  arriveHidden(-1);
  reply(kEnviarOculto, "1_33");
  EXPECT_TRUE(logged("ESTE ES EL RESULTADO FINAL DE EnviarDatosOculto.php: 1_33"));
  EXPECT_TRUE(logged("EL NUEVO IDE ES DEL JUEGO OCULTO ES: 33"));
  EXPECT_EQ(G().iduseroculto, 33);
  EXPECT_EQ(savedNumber("idjuegooculto"), 33.0);
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_EQ(G().iduser, -1);
  EXPECT_TRUE(sentTo(kVerificar).empty());
  EXPECT_EQ(game().roomName(), "rm_inicio");
}

TEST_F(HiddenSubmitterTest, AcceptedWithoutNewIdRestartsItsScreen) {
  arriveHidden(33);
  EXPECT_EQ(sentTo(kEnviarOculto)[0].body.rfind("id=33&", 0), 0u);
  // The id is kept, not the pointer, because the restart destroys the object. Looking the id up
  // afterwards is then valid and gives null.
  int submitter = game().first<send_juego_oculto>()->id();
  reply(kEnviarOculto, "1_0");
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_TRUE(logged("SE RESETEO LA ROOM"));
  // Its screen was rebuilt; the submitter placed by hand is gone with the old one.
  EXPECT_EQ(game().find(submitter), nullptr);
}

// --- season checks ----------------------------------------------------------------------------

class SeasonCheckTest : public LeaderboardTest {
 protected:
  // Writes a save with the given keys, boots from it and runs on to the menu, so the ids and bests
  // go through the real loading path. The same player name is added to each save, leaving the
  // cases to differ only in the keys they pass.
  void enterMenu(const std::map<std::string, IniValue>& keys) {
    fresh();
    std::map<std::string, IniValue> all = keys;
    all["usuario"] = std::string("Lince");
    writeSave(all);
    boot();
    ASSERT_TRUE(runUntilRoom("rm_menu"));
  }
};

TEST_F(SeasonCheckTest, EachTableResetsItsSeasonBestOnlyOnZero) {
  // One row for each season table. The member pointer picks the matching field of the globals, so
  // a single loop body can check both tables.
  struct Table {
    bool oculto;
    const char* idKey;
    const char* bestKey;
    int64_t Globals::*best;
    const char* resultLine;
    const char* resetLine;
  } tables[] = {{false, "id", "puntajeonline", &Globals::puntajeMaxTemporada,
                 "EL RESULTADO DE LA ACTUALIZACION ES: ", "SE REINICIÓ EL PUNTAJE DE LA TEMPORADA"},
                {true, "idjuegooculto", "puntajeonlineoculto", &Globals::puntajeMaxTemporadaOculto,
                 "EL RESULTADO DE LA ACTUALIZACION DEL JUEGO OCULTO ES: ",
                 "SE REINICIÓ EL PUNTAJE DE LA TEMPORADA DEL JUEGO OCULTO"}};
  // "0" with a good status is the one reply that resets the best. Any other text, even an empty
  // one, ends the check and keeps the 1200. A failed status is not treated as a reply at all:
  // nothing is logged and the checker stays.
  struct Reply {
    const char* text;
    int status;
    double best;  // the season best afterwards
    bool resets;
    bool ends;  // the checker is gone afterwards
  } replies[] = {{"0", 0, 0, true, true},
                 {"1", 0, 1200, false, true},
                 {"IOException", 0, 1200, false, true},
                 {"", 0, 1200, false, true},
                 {"0", 6, 1200, false, false}};
  for (const Table& t : tables) {
    for (const Reply& r : replies) {
      // Only this table has an id: the hidden check works without a main id.
      enterMenu({{t.idKey, 57.0}, {t.bestKey, 1200.0}});
      auto checks = sentTo(kVerificar);
      ASSERT_EQ(checks.size(), 1u);
      EXPECT_EQ(checks[0].body, "id=57");
      EXPECT_EQ(t.oculto ? G().postactualizarpuntajeoculto : G().postactualizarpuntaje,
                checks[0].handle);
      session->http().answer(checks[0].handle, r.status, r.text);
      frames(1);
      std::string what = std::string(t.bestKey) + " on '" + r.text + "'";
      EXPECT_EQ(double(G().*t.best), r.best) << what;
      // The file is checked as well as the globals: a reset that stayed in memory would bring the
      // old best back at the next start.
      EXPECT_EQ(savedNumber(t.bestKey), r.best) << what;
      EXPECT_EQ(logged(t.resultLine + std::string(r.text)), r.status == 0) << what;
      EXPECT_EQ(logged(t.resetLine), r.resets) << what;
      bool exists = t.oculto ? game().exists<verificar_actualizacion_puntaje_oculto>()
                             : game().exists<verificar_actualizacion_puntaje>();
      EXPECT_EQ(exists, !r.ends) << what;
    }
  }
}

TEST_F(SeasonCheckTest, WithoutIdsNothingIsAskedAndNoCheckerStays) {
  enterMenu({});
  EXPECT_TRUE(sentTo(kVerificar).empty());
  EXPECT_FALSE(game().exists<verificar_actualizacion_puntaje>());
  EXPECT_FALSE(game().exists<verificar_actualizacion_puntaje_oculto>());
}

TEST_F(SeasonCheckTest, EveryVisitToTheMenuChecksOnce) {
  enterMenu({{"id", 57.0}, {"idjuegooculto", 33.0}});
  // The main check goes out before the hidden one, so the list can be read by position.
  auto first = sentTo(kVerificar);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].body, "id=57");
  EXPECT_EQ(first[1].body, "id=33");
  game().goTo("rm_info");
  frames(1);
  game().goTo("rm_menu");
  frames(1);
  // Two checks per visit make four after the second one.
  EXPECT_EQ(sentTo(kVerificar).size(), 4u);
  // The first visit's checks have gone with their screen: a reset reply to them is dropped.
  G().puntajeMaxTemporada = 1200;
  // The player still has an id and new checkers are waiting, so only the old handle keeps this "0"
  // from wiping the best.
  session->http().answer(first[0].handle, 0, "0");
  frames(1);
  EXPECT_EQ(G().puntajeMaxTemporada, 1200);
}

TEST_F(SeasonCheckTest, AReplyAfterTheIdWasClearedIsIgnored) {
  enterMenu({{"id", 57.0}, {"puntajeonline", 1200.0}});
  // The id is cleared after the check has gone out, so the handle still matches and the reply is
  // refused for the missing id alone. The checker is not used up by it and stays.
  G().iduser = -1;
  reply(kVerificar, "0");
  EXPECT_EQ(G().puntajeMaxTemporada, 1200);
  EXPECT_TRUE(game().exists<verificar_actualizacion_puntaje>());
}

// --- the panel ------------------------------------------------------------------------------

TEST_F(LeaderboardTest, ThePanelFetchesAtOnceAndEverySecondUntilAUsableReply) {
  arrive([](Globals& G) { G.iduser = 57; });
  auto* panel = game().first<highscore>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(sentTo(kRecibir).size(), 1u);
  EXPECT_EQ(sentTo(kRecibir)[0].body, "id=57&no_lines=10&secret_key=" + secret());
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Esperando);
  reply(kRecibir, "");
  // The first attempt went out on arrival and reply() has run one frame since, so one is taken off
  // to get the frame of the attempt itself.
  int lastAttempt = game().frameNumber() - 1;

  // Replies that bring no table: the attempts go on, a second after the previous one.
  struct Unusable {
    // The second entry is a valid table with a failed status: the text must not be used when the
    // transfer failed.
    const char* text;
    int status;
  } unusable[] = {{"IOException", 0}, {kDosFilas, 28}, {"", 0}};
  size_t expected = 1;
  for (const Unusable& u : unusable) {
    // If an attempt goes out at frame 100, the reply brings the count to 101, this runs 58 frames
    // to 159 with nothing sent, and the single frame after it reaches 160, where the next attempt
    // is due. The period runs from attempt to attempt, not from the reply.
    frames(lastAttempt + 59 - game().frameNumber());
    EXPECT_EQ(sentTo(kRecibir).size(), expected) << u.text;
    frames(1);
    EXPECT_EQ(sentTo(kRecibir).size(), ++expected) << u.text;
    EXPECT_EQ(panel->handle(), lastHandle(kRecibir));
    lastAttempt = game().frameNumber();
    reply(kRecibir, u.text, u.status);
    EXPECT_TRUE(panel->tabla().empty()) << u.text;
    EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::SinConexion) << u.text;
  }
  // The empty reply before the loop and the three inside it.
  EXPECT_EQ(panel->fallos(), 4);
  frames(lastAttempt + 60 - game().frameNumber());
  reply(kRecibir, kDosFilas);
  EXPECT_TRUE(logged(kDosFilas));
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Listo);
  EXPECT_EQ(panel->tabla(), kDosFilas);
  // Three more periods without a request show that a usable table ends the asking.
  frames(180);
  EXPECT_EQ(sentTo(kRecibir).size(), expected + 1);
}

// A server slower than a second: its attempt is waited for, never replaced, and its table shows.
TEST_F(LeaderboardTest, AnAttemptUnderWayIsWaitedForAndItsLateTableShown) {
  arrive([](Globals& G) { G.iduser = 57; });
  auto* panel = game().first<highscore>();
  const int first = lastHandle(kRecibir);
  frames(60 * 4);
  EXPECT_EQ(sentTo(kRecibir).size(), 1u);  // no second attempt beside the first
  // A late answer and a failed one share this state; only the failure count tells them apart. The
  // notice on screen goes by the count, so four seconds of waiting do not bring it up.
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::SinConexion);
  EXPECT_EQ(panel->fallos(), 0);
  EXPECT_EQ(session->canvas().findText("Sin conexión"), nullptr);  // late is not failed
  // It is the very first handle that gets answered, which works only because the panel has not
  // replaced it with a newer one.
  session->http().answer(first, 0, kDosFilas);
  frames(1);
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Listo);
  EXPECT_NE(session->canvas().findText("Lince"), nullptr);
}

// Three failed attempts put "Sin conexión" under the turning picture; the asking goes on, and a
// table that comes at last takes the place of both.
TEST_F(LeaderboardTest, ThreeFailedAttemptsSayThereIsNoConnection) {
  arrive([](Globals& G) { G.iduser = 57; });
  auto* panel = game().first<highscore>();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    // A frame is drawn before each failure is delivered, so the notice is looked for after none,
    // one and two failures. It must be missing in all three.
    frames(1);
    EXPECT_EQ(session->canvas().findText("Sin conexión"), nullptr) << attempt;
    reply(kRecibir, "", 7);  // the request failed
    // Together with the frame inside reply() this is enough to pass the next one-second mark, so
    // exactly one further attempt goes out per round.
    frames(60);
    EXPECT_EQ(sentTo(kRecibir).size(), size_t(attempt + 1));
  }
  frames(1);
  const tk::DrawOp* aviso = session->canvas().findText("Sin conexión");
  ASSERT_NE(aviso, nullptr);
  auto marks = session->canvas().spritesNamed("spr_cargando");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_DOUBLE_EQ(aviso->x, marks[0]->x);
  EXPECT_GT(aviso->y, marks[0]->y + 60);  // below the picture, which is 120 high
  EXPECT_EQ(aviso->color, tk::kBlack);
  reply(kRecibir, kDosFilas);
  frames(1);
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Listo);
  EXPECT_EQ(session->canvas().findText("Sin conexión"), nullptr);
  EXPECT_NE(session->canvas().findText("Lince"), nullptr);
}

TEST_F(LeaderboardTest, WhileWaitingTheLoadingMarkTurnsClockwiseOnThePanel) {
  arrive();
  frames(10);
  auto* panel = game().first<highscore>();
  auto marks = session->canvas().spritesNamed("spr_cargando");
  ASSERT_EQ(marks.size(), 1u);
  // Ten frames give -20 degrees, that is 2 degrees a frame, and the negative sign is the clockwise
  // direction.
  EXPECT_DOUBLE_EQ(marks[0]->angle, -20);
  EXPECT_DOUBLE_EQ(marks[0]->x, panel->x);
  EXPECT_DOUBLE_EQ(marks[0]->y, panel->y);
  EXPECT_DOUBLE_EQ(marks[0]->xscale, 1);
  EXPECT_DOUBLE_EQ(marks[0]->alpha, 1);
  EXPECT_EQ(marks[0]->color, tk::kWhite);
  EXPECT_EQ(session->canvas().spritesNamed("spr_highscore").size(), 1u);
  EXPECT_EQ(session->canvas().findText("Peruano"), nullptr);
}

TEST_F(LeaderboardTest, AReadyPanelDrawsTheTableWithThePlayersRowInGreen) {
  arrive([](Globals& G) { G.iduser = 57; });
  reply(kRecibir, kDosFilas);
  frames(1);
  auto& c = session->canvas();
  EXPECT_TRUE(c.spritesNamed("spr_cargando").empty());
  const tk::DrawOp* lince = c.findText("Lince");
  const tk::DrawOp* oso = c.findText("Oso");
  const tk::DrawOp* header = c.findText("Peruano");
  ASSERT_TRUE(lince && oso && header && c.findText("Puntaje"));
  EXPECT_EQ(lince->color, kVerde);
  EXPECT_EQ(c.findText("1200")->color, kVerde);
  EXPECT_EQ(oso->color, tk::kBlack);
  EXPECT_EQ(header->color, tk::kBlack);
  EXPECT_EQ(header->font, game().assets().font("ftn_online_score1"));
  EXPECT_EQ(header->valign, tk::VAlign::Middle);
  EXPECT_DOUBLE_EQ(header->y, 300);
  // The first header stands over the names, not over the ranks, which have no header of their own.
  EXPECT_DOUBLE_EQ(lince->x, header->x);
  EXPECT_LT(header->y, lince->y);
  EXPECT_LT(lince->y, oso->y);
}

TEST_F(LeaderboardTest, AReadyPanelCutsEveryRowToItsBoard) {
  arrive();
  std::string many;
  // Thirty rows although the panel asks for ten lines: the panel takes what the server sends, and
  // only the board limits what is drawn.
  for (int i = 1; i <= 30; ++i) many += std::to_string(i) + "-" + std::to_string(i) + "-T3Nv-1|";
  reply(kRecibir, many);
  frames(1);
  const tk::Box board = game().first<highscore>()->tablero();
  // The board is the light sheet of the panel's picture, and the header starts on it.
  EXPECT_GT(board.bottom, 300 + 10 * 40);
  EXPECT_LT(board.bottom, 1080);
  int rows = 0;
  double last = 0;
  for (const auto* op : session->canvas().texts()) {
    if (op->text != "Oso" && op->text != "Peruano") continue;  // the screen's own texts
    ASSERT_TRUE(op->clip.has_value()) << op->text;
    EXPECT_DOUBLE_EQ(op->clip->left, board.left);
    EXPECT_DOUBLE_EQ(op->clip->bottom, board.bottom);
    // A true comparison adds 1, so only player rows are counted and the header is not. Texts come
    // in drawing order from top to bottom, which leaves the lowest row's position in last.
    rows += op->text == "Oso";
    last = op->y;
  }
  // The rows that reach the board are drawn, the last one cut by its edge; the rest are not.
  const double line = session->canvas().textHeight("Oso");
  EXPECT_GT(rows, 10);
  EXPECT_LT(rows, 30);
  // The row above the last one is still on the board and the row after it would be past the edge,
  // which pins down where the drawing stops.
  EXPECT_LE(last - line, board.bottom);
  EXPECT_GT(last + line, board.bottom);
  EXPECT_FALSE(session->canvas().clip().has_value());  // nothing after the panel is cut
}

TEST_F(LeaderboardTest, TheHiddenPanelAsksForTheHiddenTableWithTheHiddenId) {
  arrive([](Globals& G) {
    G.iduser = 57;
    G.iduseroculto = 33;
  });
  // A hidden panel is added to a screen that already has the main one. Each keeps its own address,
  // id and handle, so an answer to one must leave the other waiting.
  auto& p = game().create<highscore_juego_oculto>(960, 540, 0);
  EXPECT_EQ(p.idJugador(), 33);
  ASSERT_EQ(sentTo(kRecibirOculto).size(), 1u);
  EXPECT_EQ(sentTo(kRecibirOculto)[0].body, "id=33&no_lines=10&secret_key=" + secret());
  reply(kRecibirOculto, "1-33-T3Nv-900|");
  EXPECT_EQ(p.estado(), PanelPuntajes::Estado::Listo);
  // The main panel still waits for its own reply.
  EXPECT_EQ(game().first<highscore>()->estado(), PanelPuntajes::Estado::Esperando);
}

// --- the table text ---------------------------------------------------------------------------

TEST(StringSplitOnline, CutsAtEverySeparatorIntoOneMorePiece) {
  using V = std::vector<std::string>;
  // With drop at 0, n separators give n + 1 pieces, so "a|b|" ends in an empty one. A drop of 1 or
  // 7 removes the empty pieces, wherever they stand. The search goes on after each match, so
  // "a|||b" cut at "||" leaves "|b".
  struct Case {
    const char* sep;
    const char* text;
    int drop;
    V pieces;
  } cases[] = {{"|", "a|b|", 0, {"a", "b", ""}},
               {"|", "a|b|", 1, {"a", "b"}},
               {"|", "a|b", 0, {"a", "b"}},
               {"|", "||a", 0, {"", "", "a"}},
               {"|", "||a", 7, {"a"}},
               {"-", "", 0, {""}},
               {"-", "", 1, {}},
               {"-", "-a--b", 0, {"", "a", "", "b"}},
               {"ab", "xabyab", 0, {"x", "y", ""}},
               {"||", "a||||b", 0, {"a", "", "b"}},
               {"||", "a|||b", 0, {"a", "|b"}}};
  for (const Case& c : cases)
    EXPECT_EQ(string_split_online(c.sep, c.text, c.drop), c.pieces)
        << "'" << c.text << "' at '" << c.sep << "'";
}

class TableDrawingTest : public GameTest {
 protected:
  void SetUp() override {
    make();
    canvas().beginFrame(0, 0);
    // A small font: single-digit ranks and short names stay under the column minimums.
    canvas().setFont(game().assets().font("ftn_tam_muy_peque"));
    // A colour that is neither black nor the highlight, so a row drawn in it must have taken the
    // colour the caller had set.
    canvas().setColor(tk::Color{10, 20, 30});
    canvas().setVAlign(tk::VAlign::Middle);
    // Centred on purpose unlike what the table needs: the drawing has to set the alignment of each
    // cell itself.
    canvas().setHAlign(tk::HAlign::Center);
  }
  tk::RecordingCanvas& canvas() { return session->canvas(); }
  void draw(const std::string& table, int64_t player = 57,
            const std::string& nameHeader = "Peruano", double x = 100, double y = 200) {
    // A new frame drops the texts of the previous table, so cases in a loop do not add up. The
    // font, colour and vertical alignment from SetUp stay in force.
    canvas().beginFrame(0, 0);
    draw_text_highscore(canvas(), x, y, nameHeader, "Puntaje", table, player, kVerde);
  }
  std::vector<std::string> drawnTexts() {
    std::vector<std::string> out;
    for (const auto* op : canvas().texts()) out.push_back(op->text);
    return out;
  }
  const tk::DrawOp* text(const std::string& t) { return canvas().findText(t); }
  // The gaps of the font in use: half a line after a rank, a line between names and scores.
  double rankGap() { return std::max(5.0, canvas().textHeight("M") / 2); }
  double columnGap() { return std::max(10.0, canvas().textHeight("M")); }
};

TEST_F(TableDrawingTest, TwoRowsUnderTheHeaderInColumnsWithTheirMinimumWidths) {
  // The expected positions below use the minimum widths of 20 and 100, which hold only while these
  // texts are narrower. A change of font would fail here first, with a clear cause.
  ASSERT_LT(canvas().textWidth("2"), 20);
  ASSERT_LT(canvas().textWidth("Yo"), 100);
  ASSERT_LT(canvas().textWidth("Lince"), 100);
  draw(kDosFilas, 57, "Yo");
  using V = std::vector<std::string>;
  EXPECT_EQ(drawnTexts(), (V{"Yo", "Puntaje", "1", "Lince", "1200", "2", "Oso", "900"}));
  const double line = canvas().textHeight("Yo");
  // Ranks end 5 past the 20-unit rank column, names start a gap later, scores after the
  // 100-unit name column and the wider gap.
  const double rank = 100 + 20 + 5, name = rank + rankGap(), score = name + 100 + columnGap();
  ASSERT_GT(rankGap(), 10);  // a rank and its name read apart at this size
  struct Cell {
    const char* text;
    double x, y;
    tk::HAlign align;
    tk::Color color;
  } cells[] = {{"Yo", name, 200, tk::HAlign::Left, {10, 20, 30}},
               {"Puntaje", score, 200, tk::HAlign::Left, {10, 20, 30}},
               {"1", rank, 200 + line, tk::HAlign::Right, kVerde},
               {"Lince", name, 200 + line, tk::HAlign::Left, kVerde},
               {"1200", score, 200 + line, tk::HAlign::Left, kVerde},
               {"2", rank, 200 + 2 * line, tk::HAlign::Right, {10, 20, 30}},
               {"Oso", name, 200 + 2 * line, tk::HAlign::Left, {10, 20, 30}},
               {"900", score, 200 + 2 * line, tk::HAlign::Left, {10, 20, 30}}};
  for (const Cell& cell : cells) {
    const tk::DrawOp* op = text(cell.text);
    ASSERT_NE(op, nullptr) << cell.text;
    EXPECT_DOUBLE_EQ(op->x, cell.x) << cell.text;
    EXPECT_DOUBLE_EQ(op->y, cell.y) << cell.text;
    EXPECT_EQ(op->halign, cell.align) << cell.text;
    EXPECT_EQ(op->color, cell.color) << cell.text;
    EXPECT_EQ(op->valign, tk::VAlign::Middle) << cell.text;
  }
  // The drawing leaves left alignment behind and does not restore the centring it found; code that
  // draws after the table has to set its own.
  EXPECT_EQ(canvas().text().halign, tk::HAlign::Left);
}

TEST_F(TableDrawingTest, WideCellsWidenTheirColumns) {
  const std::string name = "Peruano Grandote Largo";
  const std::string rank = "1000";
  draw(rank + "-5-" + "UGVydWFubyBHcmFuZG90ZSBMYXJnbw==" + "-77|");
  // Both texts are wider than the minimums, so the measured width replaces 20 and 100 in the sums.
  // The score header moves along with the column under it.
  double rw = canvas().textWidth(rank), nw = canvas().textWidth(name);
  ASSERT_GT(rw, 20);
  ASSERT_GT(nw, 100);
  EXPECT_DOUBLE_EQ(text(rank)->x, 100 + rw + 5);
  EXPECT_DOUBLE_EQ(text(name)->x, 100 + rw + 5 + rankGap());
  EXPECT_DOUBLE_EQ(text("77")->x, 100 + rw + 5 + rankGap() + nw + columnGap());
  EXPECT_DOUBLE_EQ(text("Puntaje")->x, 100 + rw + 5 + rankGap() + nw + columnGap());
}

TEST_F(TableDrawingTest, OnABoardTooWideCellsEndInAnEllipsisAndTheColumnsStayOnIt) {
  const tk::Box board{100, 150, 500, 600};
  auto drawOn = [&](const std::string& table) {
    canvas().beginFrame(0, 0);
    draw_text_highscore(canvas(), 110, 200, "Peruano", "Puntaje", table, 57, kVerde, board);
  };
  const std::string largo = tk::base64Encode("Ñandú Grandote Larguísimo de los Andes del Sur");
  struct Case {
    const char* name;
    std::string table;
  } cases[] = {
      {"a long name", "1-57-" + largo + "-1200|2-12-T3Nv-900|"},
      {"a long rank", "123456789012345678-57-T3Nv-1200|"},
      {"a long score", "1-57-T3Nv-12345678901234567890123456789|"},
      {"all three", "123456789012345678-57-" + largo + "-12345678901234567890123456789|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawOn(c.table);
    bool cut = false;
    for (const auto* op : canvas().texts()) {
      const double w = canvas().textWidth(op->text);
      // Right-aligned text grows to the left of its position, so for ranks the width has to be
      // taken off to find the left edge.
      const double left = op->halign == tk::HAlign::Right ? op->x - w : op->x;
      EXPECT_GE(left, board.left) << op->text;
      EXPECT_LE(left + w, board.right) << op->text;
      ASSERT_TRUE(op->clip.has_value());
      cut = cut || op->text.ends_with("…");
    }
    EXPECT_TRUE(cut);
    // The columns keep their order: rank, name, score.
    const auto texts = canvas().texts();
    // Two headers and three cells a row: 8 texts for the table with a second row, 5 for the
    // others. Positions 2, 3 and 4 are then the rank, name and score of the first row.
    ASSERT_EQ(texts.size(), c.table.find("|2-") != std::string::npos ? 8u : 5u);
    EXPECT_LT(texts[2]->x, texts[3]->x);
    EXPECT_LT(texts[3]->x, texts[4]->x);
  }
  EXPECT_FALSE(canvas().clip().has_value());
  // Short cells fit and are drawn whole, in the same columns as without a board.
  drawOn(kDosFilas);
  EXPECT_NE(text("Lince"), nullptr);
  EXPECT_NE(text("1200"), nullptr);
}

TEST_F(TableDrawingTest, AnEllipsisCutsWholeCharacters) {
  struct Case {
    std::string text;
    double width;  // in widths of the text itself
    bool whole;
  } cases[] = {{"Lince", 1.0, true},
               {"Ñandú Ñandú Ñandú", 0.5, false},
               {"ñññññññññ", 0.4, false},
               {"Oso", 0.0, false}};
  for (const Case& c : cases) {
    const double full = canvas().textWidth(c.text);
    // recortar returns the text unchanged if it fits and otherwise the longest start of it that
    // fits together with an ellipsis. At width 0 not even the ellipsis fits and the result may be
    // empty.
    const std::string cut = recortar(canvas(), c.text, full * c.width);
    EXPECT_LE(canvas().textWidth(cut), full * c.width + 1e-9) << c.text;
    if (c.whole) {
      EXPECT_EQ(cut, c.text);
      continue;
    }
    if (cut.empty()) continue;  // not even the ellipsis fits
    ASSERT_TRUE(cut.ends_with("…")) << cut;
    const std::string kept = cut.substr(0, cut.size() - std::string("…").size());
    EXPECT_TRUE(c.text.starts_with(kept)) << cut;
    // Never half of a two-byte letter: the kept part is valid UTF-8 that ends on a boundary.
    EXPECT_TRUE(kept.size() == c.text.size() || (uint8_t(c.text[kept.size()]) & 0xC0) != 0x80)
        << cut;
    // The longest such cut: one character more would not fit.
    size_t next = kept.size() + 1;
    while (next < c.text.size() && (uint8_t(c.text[next]) & 0xC0) == 0x80) ++next;
    EXPECT_GT(canvas().textWidth(c.text.substr(0, next) + "…"), full * c.width) << cut;
  }
}

// A name of 40,000 letters (a reply under the cap) is cut like any other, and a board shows the
// rows that start on it only.
TEST_F(TableDrawingTest, AVeryLongNameAndVeryManyRowsStayOnTheBoard) {
  const tk::Box board{100, 150, 500, 600};
  std::string table = "1-57-" + tk::base64Encode(std::string(40000, 'W')) + "-1200|";
  for (int i = 2; i <= 3000; ++i) table += std::to_string(i) + "-1-T3Nv-9|";
  // Only the layout is worked out and nothing is drawn, which lets the test look at the rows,
  // their heights and the column positions directly.
  const TablaMaquetada t =
      maquetar_highscore(canvas(), 110, 200, "Peruano", "Puntaje", table, board);
  ASSERT_GE(t.filas.size(), 3u);
  EXPECT_LT(t.filas.size(), 100u);
  // Row 0 is the header, so the long name is in row 1.
  EXPECT_TRUE(t.filas[1].nombre.ends_with("…"));
  EXPECT_LE(t.xNombre + canvas().textWidth(t.filas[1].nombre), t.xPuntaje);
  // The last row kept starts on the board, the first one left out below it.
  double y = 200;
  // Adding up the heights of the rows before the last gives the last row's own position. A row is
  // kept while its position less one row height is still on the board, so the last one may itself
  // lie just past the edge.
  for (size_t i = 0; i + 1 < t.filas.size(); ++i) y += t.filas[i].alto;
  const double alto = t.filas.back().alto;
  EXPECT_LE(y - alto, board.bottom);
  EXPECT_GT(y, board.bottom);
}

TEST_F(TableDrawingTest, RowsCountOnlyWhenClosedAndNamesStayOnOneLine) {
  using V = std::vector<std::string>;
  // player is the id whose row must be green, and -1 matches none. A piece after the last bar is
  // taken as cut off and left out, and empty pieces between bars are skipped. A line break inside
  // a decoded name is drawn as a backslash and an n, so a name cannot spill into the next row.
  struct Case {
    const char* name;
    std::string table;
    int64_t player;
    V texts;
    V green;
  } cases[] = {
      {"without the last bar", "1-57-TGluY2U=-1200|2-12-T3Nv-900", 57,
       V{"Peruano", "Puntaje", "1", "Lince", "1200"}, V{"1", "Lince", "1200"}},
      {"no player", kDosFilas, -1, V{"Peruano", "Puntaje", "1", "Lince", "1200", "2", "Oso", "900"},
       V{}},
      {"the second row", kDosFilas, 12,
       V{"Peruano", "Puntaje", "1", "Lince", "1200", "2", "Oso", "900"}, V{"2", "Oso", "900"}},
      {"a line break", "1-5-QW5hCkx1eg==-10|", 5, V{"Peruano", "Puntaje", "1", "Ana\\nLuz", "10"},
       V{"1", "Ana\\nLuz", "10"}},
      {"empty pieces", "||1-57-TGluY2U=-1200|", 57, V{"Peruano", "Puntaje", "1", "Lince", "1200"},
       V{"1", "Lince", "1200"}},
      {"nothing", "", 57, V{"Peruano", "Puntaje"}, V{}},
  };
  for (const Case& c : cases) {
    draw(c.table, c.player);
    EXPECT_EQ(drawnTexts(), c.texts) << c.name;
    for (const auto* op : canvas().texts()) {
      bool green = std::find(c.green.begin(), c.green.end(), op->text) != c.green.end();
      EXPECT_EQ(op->color == kVerde, green) << c.name << ": " << op->text;
    }
  }
}

TEST_F(TableDrawingTest, DamagedRowsDrawWhatTheyHaveAndNeverBreak) {
  using V = std::vector<std::string>;
  // A damaged cell is left out on its own while the rest of its row is still drawn: a name that
  // fails to decode leaves rank and score standing. Missing fields draw nothing, and fields after
  // the fourth are ignored.
  struct Case {
    const char* name;
    std::string table;
    V texts;
  } cases[] = {
      {"name not Base64", "1-57-@@not base64@@-1200|", V{"Peruano", "Puntaje", "1", "1200"}},
      {"bad padding", "1-57-TGlu=Y2U-1200|", V{"Peruano", "Puntaje", "1", "1200"}},
      {"short row", "1-57|", V{"Peruano", "Puntaje", "1"}},
      {"rank only", "3|", V{"Peruano", "Puntaje", "3"}},
      {"extra fields", "1-57-TGluY2U=-1200-x-y-z|", V{"Peruano", "Puntaje", "1", "Lince", "1200"}},
      {"only separators", "---|-|", V{"Peruano", "Puntaje"}},
      {"bars only", "||||", V{"Peruano", "Puntaje"}},
  };
  for (const Case& c : cases) {
    draw(c.table);
    EXPECT_EQ(drawnTexts(), c.texts) << c.name;
  }
  // More rows than the server should send: every one is drawn.
  std::string many;
  for (int i = 1; i <= 40; ++i) many += std::to_string(i) + "-" + std::to_string(i) + "-T3Nv-1|";
  draw(many);
  // Two headers and three cells for each of 40 rows. No board is passed here, so nothing limits
  // the rows, unlike on the panel.
  EXPECT_EQ(drawnTexts().size(), 2u + 40 * 3);
}

// --- the debug button -------------------------------------------------------------------------

TEST_F(LeaderboardTest, SendInRebuildsTheScreenASecondAfterALiftOnItsBox) {
  // The box runs from 400 to 520 across and from 10 to 30 down with its edges included: (400, 10)
  // and (520, 30) count, 399 and 31 do not.
  struct Case {
    double x, y;
    bool restarts;
  } cases[] = {{460, 20, true},  {400, 10, true},  {520, 30, true},
               {399, 20, false}, {460, 31, false}, {960, 540, false}};
  for (const Case& c : cases) {
    arrive();
    uint64_t seed = game().random().seedValue();
    game().create<send_in>(0, 0, -5);
    // Creating the button also reseeds the game's random numbers.
    EXPECT_NE(game().random().seedValue(), seed);
    // A finger that went down elsewhere counts as well.
    down(700, 600);
    frames(1);
    move(c.x, c.y);
    frames(1);
    up();
    frames(1);
    int before = submitterId();
    // The frame before this one handled the lift. After 59 more the screen is still the old one,
    // and the 60th rebuilds it.
    frames(59);
    EXPECT_EQ(submitterId(), before) << c.x << "," << c.y;
    frames(1);
    EXPECT_EQ(submitterId() != before, c.restarts) << c.x << "," << c.y;
    // The rebuilt screen submits again: nothing stopped it.
    EXPECT_EQ(sentTo(kEnviar).size(), c.restarts ? 2u : 1u);
  }
}

TEST_F(LeaderboardTest, SendInDrawsItsBlueBoxAndWhiteCaption) {
  arrive();
  game().create<send_in>(0, 0, -5);
  frames(1);
  const tk::DrawOp* caption = session->canvas().findText("Send score");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->color, tk::kWhite);
  EXPECT_DOUBLE_EQ(caption->x, 460);
  EXPECT_DOUBLE_EQ(caption->y, 15);
  EXPECT_EQ(caption->halign, tk::HAlign::Center);
  bool box = false;
  // The filled rectangle is searched for among all drawing operations, since the rest of the
  // screen draws in the same frame and its position in the list is not fixed.
  for (const auto& op : session->canvas().ops())
    box = box || (op.kind == tk::DrawOp::Rect && op.x == 400 && op.y == 10 && op.x2 == 520 &&
                  op.y2 == 30 && op.color == tk::Color{0, 0, 255} && !op.outline);
  EXPECT_TRUE(box);
}

// --- over the network -------------------------------------------------------------------------

// The whole round on loopback with the real client: the first submission brings an id, the id a
// season check, and the panel its table.
TEST(LeaderboardOverHttps, AFirstSubmissionGetsAnIdAChecksAndTheTable) {
  ScoreServer server;
  // The table is in place before the server starts, so the panel's very first fetch can already be
  // answered with it.
  server.setTable(kDosFilas);
  server.start();
  TempDir data;
  SessionOptions so;
  so.dataDir = data.str();
  so.sync = false;
  so.realHttp = true;
  so.settings.server_url = server.baseUrl();
  // The client is pointed at the test server's own CA file, address and secret, so the requests go
  // over real HTTPS without leaving the machine.
  so.settings.server_ca_file = server.caFile();
  so.settings.server_secret = server.secret();
  Session s(so);
  s.globals().nombreusuario = "Ñandú";
  s.globals().enviar_puntaje = 1;
  s.globals().puntajeMaxTemporada = 1200;
  s.globals().punaje = 700;
  s.start("rm_replay");
  auto* panel = s.game().first<highscore>();
  ASSERT_NE(panel, nullptr);
  // Frames at the display's pace, as --realtime runs them, until everything has come back.
  for (int f = 0; f < 600; ++f) {
    // At most 600 frames of 16 ms, a little under ten seconds. Running out of time is not reported
    // here; the assertions after the loop repeat its conditions and show which step did not
    // happen.
    s.game().frame();
    if (s.globals().iduser != -1 && panel->estado() == PanelPuntajes::Estado::Listo &&
        !server.requestsTo(ScoreServer::kSeason).empty() &&
        !s.game().exists<verificar_actualizacion_puntaje>())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  auto sent = server.requestsTo(ScoreServer::kSubmit);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].field("id").has_value());
  // The field comes back as it was sent, still percent-encoded, so the check covers the encoding
  // on the wire as well.
  EXPECT_EQ(sent[0].field("NombreUsuario"), "w5FhbmTDug%3D%3D");
  EXPECT_EQ(sent[0].field("puntaje"), "1200");
  EXPECT_EQ(s.globals().iduser, 57);
  auto checks = server.requestsTo(ScoreServer::kSeason);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].field("id"), "57");
  EXPECT_FALSE(s.game().exists<verificar_actualizacion_puntaje>());
  EXPECT_EQ(panel->estado(), PanelPuntajes::Estado::Listo);
  EXPECT_EQ(panel->tabla(), kDosFilas);
  // Only the first fetch is looked at. It left before the id was known, and the new id makes the
  // panel fetch once more, so later requests may carry 57.
  EXPECT_EQ(server.requestsTo(ScoreServer::kFetch)[0].field("id"), "-1");
}

}  // namespace
}  // namespace tronkel::test
