// SPDX-License-Identifier: MIT
// The after-game screens and their leaderboards against a real score server on loopback: the game's
// own HTTPS client, a certificate made by the test, and frames paced at 60 a second so that the
// panel's one-second retries are a second apart as in the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "leaderboard/highscore.h"
#include "tests/support/game_fixture.h"
#include "tests/support/score_server.h"

namespace tronkel::test {
namespace {

using Server = ScoreServer;

class OnlineTest : public GameTest {
 protected:
  void SetUp() override {
    server.start();
    adjust = [this](SessionOptions& o) {
      o.realHttp = true;
      o.settings.server_url = server.baseUrl();
      o.settings.server_ca_file = server.caFile();
      o.settings.server_secret = server.secret();
    };
  }

  // Enters the after-game screen with these values, as a lost run leaves them.
  void enterReplay(int64_t id, int64_t best, int enviar, const std::string& name = "Lince") {
    make();
    G().iduser = id;
    G().puntajeMaxTemporada = best;
    G().enviar_puntaje = enviar;
    G().nombreusuario = name;
    G().punaje = best;
    session->start("rm_replay");
  }

  // Enters the hidden mode's after-game screen with these values, as a lost hidden run leaves
  // them.
  void enterHiddenReplay(int64_t id, int64_t best, int enviar) {
    make();
    G().iduseroculto = id;
    G().iduser = -1;
    G().puntajeMaxTemporadaOculto = best;
    G().enviar_puntaje = enviar;
    G().nombreusuario = "Lince";
    G().puntos = best;
    session->start("rm_perder_juego_oculto");
  }

  // One frame at the window's pace; the client's replies arrive between frames.
  void pacedFrame() {
    game().frame();
    session->flushNetLog();
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 60));
  }
  bool pacedUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) pacedFrame();
    return done();
  }

  PanelPuntajes* panel() { return game().first<highscore>(); }
  PanelPuntajes* hiddenPanel() { return game().first<highscore_juego_oculto>(); }
  bool panelReady() { return panel() && panel()->estado() == PanelPuntajes::Estado::Listo; }
  int logCount(const std::string& line) {
    int n = 0;
    for (const std::string& l : game().log().lines()) n += l == line;
    return n;
  }

  Server server;
};

TEST_F(OnlineTest, FirstSubmissionGetsAnIdAndItsSeasonCheckResetsTheBest) {
  server.setNextId(57);
  server.setSeasonReply("0");
  enterReplay(-1, 1200, 1, "Ñandú");
  ASSERT_TRUE(pacedUntil([&] { return server.requestsTo(Server::kSeason).size() == 1; }));
  ASSERT_TRUE(pacedUntil([&] { return G().puntajeMaxTemporada == 0; }));

  auto sent = server.requestsTo(Server::kSubmit);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(sent[0].body,
            "NombreUsuario=w5FhbmTDug%3D%3D&puntaje=1200&secret_key=" + server.secret());
  EXPECT_EQ(server.requestsTo(Server::kSeason)[0].body, "id=57");
  EXPECT_EQ(server.requestsTo(Server::kFetch)[0].body,
            "id=-1&no_lines=10&secret_key=" + server.secret());

  EXPECT_EQ(G().iduser, 57);
  EXPECT_EQ(savedNumber("id"), 57);
  EXPECT_EQ(savedNumber("puntajeonline"), 0);
  EXPECT_EQ(G().enviar_puntaje, 1);  // a new id neither stops the submissions nor rebuilds
  EXPECT_EQ(logCount("EL NUEVO IDE ES: 57"), 1);
  EXPECT_EQ(logCount("SE REINICIÓ EL PUNTAJE DE LA TEMPORADA"), 1);
}

TEST_F(OnlineTest, ALaterSubmissionSendsTheIdFirstAndOneZeroRebuildsTheScreenOnce) {
  server.setTable("1-57-TGluY2U=-1200|");
  enterReplay(57, 900, 1);
  const int firstPanel = panel()->id();
  ASSERT_TRUE(pacedUntil([&] { return G().enviar_puntaje == 0; }));
  ASSERT_TRUE(pacedUntil([&] { return panelReady(); }));
  for (int i = 0; i < 30; ++i) pacedFrame();

  auto sent = server.requestsTo(Server::kSubmit);
  ASSERT_EQ(sent.size(), 1u);  // the rebuilt screen does not submit again
  EXPECT_EQ(sent[0].body,
            "id=57&NombreUsuario=TGluY2U%3D&puntaje=900&secret_key=" + server.secret());
  EXPECT_EQ(logCount("SE RESETEO LA ROOM"), 1);
  EXPECT_NE(panel()->id(), firstPanel);  // the panel on the rebuilt screen is a new one
  EXPECT_GE(server.requestsTo(Server::kFetch).size(), 2u);
  EXPECT_EQ(game().roomName(), "rm_replay");
}

TEST_F(OnlineTest, ATableOfTwoRowsIsDrawnWithThePlayersRowInDarkGreen) {
  server.setTable("1-57-TGluY2U=-1200|2-12-T3Nv-900|");
  enterReplay(57, 0, 0);
  ASSERT_TRUE(pacedUntil([&] { return panelReady(); }));
  pacedFrame();

  const tk::DrawOp* lince = session->canvas().findText("Lince");
  const tk::DrawOp* oso = session->canvas().findText("Oso");
  ASSERT_TRUE(lince && oso);
  EXPECT_EQ(lince->color, (tk::Color{0, 128, 0}));
  EXPECT_EQ(oso->color, tk::kBlack);
  EXPECT_LT(lince->y, oso->y);
  EXPECT_TRUE(session->canvas().spritesNamed("spr_cargando").empty());
  EXPECT_TRUE(server.requestsTo(Server::kSubmit).empty());  // nothing left to submit
}

// The hidden table has its own id, handed out by its own submission and sent with its fetch; no
// season check follows a new hidden id and the screen is not rebuilt.
TEST_F(OnlineTest, TheHiddenScreenGetsItsOwnIdAndDrawsItsOwnTable) {
  server.setNextId(33);
  server.setTable("1-57-TGluY2U=-1200|");
  server.setHiddenTable("1-12-T3Nv-90|2-33-TGluY2U=-40|");
  enterHiddenReplay(-1, 40, 1);
  const int firstPanel = hiddenPanel()->id();
  ASSERT_TRUE(pacedUntil([&] { return G().iduseroculto == 33; }));
  EXPECT_EQ(savedNumber("idjuegooculto"), 33);
  EXPECT_EQ(G().enviar_puntaje, 0);
  EXPECT_EQ(logCount("EL NUEVO IDE ES DEL JUEGO OCULTO ES: 33"), 1);
  auto sent = server.requestsTo(Server::kSubmitHidden);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "NombreUsuario=TGluY2U%3D&puntaje=40&secret_key=" + server.secret());
  EXPECT_TRUE(server.requestsTo(Server::kSubmit).empty());

  // The panel asked with the id it had when it appeared and draws the hidden rows.
  ASSERT_TRUE(pacedUntil([&] { return hiddenPanel()->estado() == PanelPuntajes::Estado::Listo; }));
  pacedFrame();
  EXPECT_EQ(server.requestsTo(Server::kFetchHidden)[0].body,
            "id=-1&no_lines=10&secret_key=" + server.secret());
  EXPECT_TRUE(server.requestsTo(Server::kFetch).empty());
  EXPECT_EQ(hiddenPanel()->id(), firstPanel);
  EXPECT_NE(session->canvas().findText("Oso"), nullptr);
  EXPECT_EQ(session->canvas().findText("1200"), nullptr);  // not the main table's
  for (int i = 0; i < 30; ++i) pacedFrame();
  EXPECT_TRUE(server.requestsTo(Server::kSeason).empty());

  // The next visit sends the new id and highlights the player's row.
  session.reset();
  enterHiddenReplay(33, 40, 1);
  ASSERT_TRUE(pacedUntil([&] { return G().enviar_puntaje == 0; }));
  ASSERT_TRUE(pacedUntil(
      [&] { return hiddenPanel() && hiddenPanel()->estado() == PanelPuntajes::Estado::Listo; }));
  pacedFrame();
  auto later = server.requestsTo(Server::kSubmitHidden);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[1].body,
            "id=33&NombreUsuario=TGluY2U%3D&puntaje=40&secret_key=" + server.secret());
  EXPECT_EQ(logCount("SE RESETEO LA ROOM"), 1);  // "1_0": rebuilt once
  const tk::DrawOp* me = session->canvas().findText("Lince");
  const tk::DrawOp* oso = session->canvas().findText("Oso");
  ASSERT_TRUE(me && oso);
  EXPECT_EQ(me->color, (tk::Color{0, 128, 0}));
  EXPECT_EQ(oso->color, tk::kBlack);
  EXPECT_EQ(game().roomName(), "rm_perder_juego_oculto");
}

// Each unusable answer leaves the loading picture turning and the next attempt goes out one
// second after the last, until a table arrives.
TEST_F(OnlineTest, UnusableAnswersAreAskedAgainEverySecond) {
  struct Case {
    const char* name;
    std::function<void(Server&)> queue;
  };
  const Case cases[] = {
      {"empty", [](Server& s) { s.queueReply(Server::kFetch, ""); }},
      {"IOException", [](Server& s) { s.queueReply(Server::kFetch, "IOException"); }},
      {"over the size cap", [](Server& s) { s.queueBigReply(Server::kFetch, 70 * 1024); }},
      {"server error", [](Server& s) { s.queueStatus(Server::kFetch, 500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.reset();
    const size_t before = server.requestsTo(Server::kFetch).size();
    server.setTable("1-57-TGluY2U=-1200|");
    c.queue(server);
    enterReplay(57, 0, 0);
    const int start = game().frameNumber();

    // The first attempt is answered at once, but uselessly: the loading picture stays.
    ASSERT_TRUE(pacedUntil([&] { return server.requestsTo(Server::kFetch).size() == before + 1; }));
    for (int i = 0; i < 20; ++i) pacedFrame();
    EXPECT_FALSE(panelReady());
    EXPECT_EQ(session->canvas().spritesNamed("spr_cargando").size(), 1u);

    ASSERT_TRUE(pacedUntil([&] { return panelReady(); }, 200));
    EXPECT_EQ(server.requestsTo(Server::kFetch).size(), before + 2);
    EXPECT_GE(game().frameNumber() - start, 60);  // the retry waited its second
    EXPECT_EQ(panel()->tabla(), "1-57-TGluY2U=-1200|");
  }
}

// The headless command talks to the server as the window does: a visit to the menu checks the
// season of a player with an id, and the answer "0" resets the season best.
TEST_F(OnlineTest, TheHeadlessCommandUsesTheRealClient) {
  server.setSeasonReply("0");
  writeSave({{"id", 57.0}, {"usuario", std::string("Lince")}, {"puntajeonline", 1200.0}});
  auto file = [&](const char* name) { return (dir.path() / name).string(); };
  std::ofstream(file("settings.json")) << nlohmann::json{{"server_url", server.baseUrl()},
                                                         {"server_ca_file", server.caFile()},
                                                         {"server_secret", server.secret()}};
  std::string cmd = std::string(TRONKEL_BINARY) + " --headless --realtime --frames 150" +
                    " --data-dir " + dir.str() + " --settings " + file("settings.json") +
                    " --log " + file("log.txt") + " --state " + file("state.json") +
                    " >/dev/null 2>" + file("stderr.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  auto season = server.requestsTo(Server::kSeason);
  ASSERT_EQ(season.size(), 1u);
  EXPECT_EQ(season[0].body, "id=57");
  std::ifstream log(file("log.txt"));
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_NE(lines.str().find("SE REINICIÓ EL PUNTAJE DE LA TEMPORADA"), std::string::npos);
  EXPECT_EQ(lines.str().find(server.secret()), std::string::npos);
  std::ifstream state(file("state.json"));
  nlohmann::json j = nlohmann::json::parse(state);
  EXPECT_EQ(j["room"], "rm_menu");
  EXPECT_EQ(j["globals"]["puntajeMaxTemporada"], 0);
}

}  // namespace
}  // namespace tronkel::test
