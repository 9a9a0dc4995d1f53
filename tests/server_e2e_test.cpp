// SPDX-License-Identifier: MIT
// The game's own HTTPS client and screens against tronkel-server, on SQLite and on a throw-away
// PostgreSQL cluster: ids, later submissions, the turn of a season, the table with the player's
// row, the refusals and the hidden table. Frames are paced at 60 a second, as in the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "leaderboard/envio_puntaje.h"
#include "leaderboard/highscore.h"
#include "platform/crypto.h"
#include "platform/net/curl_http.h"
#include "protocol/score_protocol.h"
#include "server/certificate.h"
#include "tests/support/game_fixture.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/real_score_server.h"

namespace tronkel::test {
namespace {

using server::Board;

// The parameter of both suites below: each test body runs once on each engine with the same
// assertions, so a rule that holds on only one of them shows up as a failure of that instance
// alone.
enum class Engine { Sqlite, Postgres };

// gtest puts this after the test's name, as in
// Engines/ServerKill.AKilledServerLosesNoAnsweredSubmission/Postgres, so a filter such as *Sqlite
// can pick one engine. The name must stay alphanumeric and differ for each value.
std::string engineName(const ::testing::TestParamInfo<Engine>& p) {
  return p.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// One cluster for the test process, started on first use.
PgCluster& cluster() {
  // A function-local static is built by the first call and torn down at normal process exit, so a
  // run filtered to SQLite never starts a cluster.
  static PgCluster c;
  return c;
}

// The database for a test, or the reason PostgreSQL cannot run here.
std::string databaseFor(Engine e, std::string& unavailable) {
  // SQLite gets the bare prefix, to which the tests that need a file on disk append a path. For
  // PostgreSQL an empty result goes with a filled reason, so callers look at the reason before
  // they use the string.
  if (e == Engine::Sqlite) return "sqlite:";
  unavailable = cluster().unavailable();
  return unavailable.empty() ? cluster().newDatabase() : "";
}

// The game's client on its own, for requests that the game never makes.
class RawClient {
 public:
  // The callback captures this, so the object must stay where it is for as long as http_ lives.
  // The CA file is what lets the client accept the test server's certificate.
  explicit RawClient(const std::string& caFile)
      : http_([this](tk::AsyncEvent e) { arrived(std::move(e)); }, {caFile}) {}
  // Turns the asynchronous client into a blocking call: the handle from http_.post is the key
  // under which arrived() files the reply. A reply that lands before the wait starts is already in
  // the map and the predicate finds it. After 15 seconds without one, the lookup inserts and
  // returns a default event. Several threads may call this at once, since each waits for its own
  // handle.
  tk::AsyncEvent post(const std::string& url, const std::string& body) {
    int h = http_.post(url, body);
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(15), [&] { return replies_.count(h) > 0; });
    return replies_[h];
  }

 private:
  void arrived(tk::AsyncEvent e) {
    std::lock_guard lock(mutex_);
    // std::move is only a cast here: e.id is read for the key before the assignment empties the
    // event.
    replies_[e.id] = std::move(e);
    // Waiters share one condition variable but wait for different handles; waking just one could
    // pick a thread whose reply has not come, and the right one would sleep on.
    cv_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<int, tk::AsyncEvent> replies_;
  // Declared last so that it is built after the mutex, the condition variable and the map, and
  // destroyed before them: its callback uses all three.
  tk::CurlHttp http_;
};

// Gives each test a server on a database of its own and a game session that talks to it over real
// HTTPS. A test enters a room, runs paced frames until the answer has changed the game's globals,
// then compares the canvas, the save and the server's own table.
class ServerEndToEnd : public GameTest, public ::testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    std::string unavailable;
    std::string db = databaseFor(GetParam(), unavailable);
    // A skip in SetUp also keeps the test body from running, so no test sees the server pointer
    // left null here.
    if (!unavailable.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << unavailable;
    server = std::make_unique<RealScoreServer>(db);
    // The lambda reads server and secret when it runs, not when it is assigned. A test may
    // therefore change secret before it enters a room, as the wrong-secret test does.
    adjust = [this](SessionOptions& o) {
      o.realHttp = true;
      o.settings.server_url = server->baseUrl();
      o.settings.server_ca_file = server->caFile();
      o.settings.server_secret = secret;
    };
  }

  // The old session goes before make() builds the next, and the globals are set between make() and
  // start(), so the room begins with them in place. An id of -1 is a player the server does not
  // know yet; enviar is 1 to submit the score and 0 only to look at the table.
  void enterReplay(int64_t id, int64_t best, int enviar, const std::string& name) {
    session.reset();
    make();
    G().iduser = id;
    G().puntajeMaxTemporada = best;
    G().enviar_puntaje = enviar;
    G().nombreusuario = name;
    G().punaje = best;
    session->start("rm_replay");
  }
  // The answers come over a real socket in real time. Without the sleep of 16666 microseconds a
  // frame limit would run out long before a reply could arrive.
  void pacedFrame() {
    game().frame();
    session->flushNetLog();
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 60));
  }
  // Tests the condition before the first frame, so one that already holds costs nothing. The
  // default 600 frames are at least ten seconds. The condition is evaluated once more for the
  // result, so it must be free of side effects.
  bool pacedUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) pacedFrame();
    return done();
  }
  void paced(int n) {
    for (int i = 0; i < n; ++i) pacedFrame();
  }
  // Takes null, so it can be polled from the first frame on, before the room has created its
  // panel.
  bool ready(PanelPuntajes* p) { return p && p->estado() == PanelPuntajes::Estado::Listo; }
  // Looked up afresh on each call, because enterReplay replaces the session and with it the panel.
  PanelPuntajes* panel() { return game().first<highscore>(); }

  std::string url(const char* path) { return server->baseUrl() + path; }
  // Asks the service directly, past HTTPS and the game, so the check does not depend on what it
  // checks. The asker -1 owns no row, so each row comes with its public number, and 100 lines are
  // more than these tests store.
  std::string mainTable() {
    return server->service()
        .handle(protocol::kFetch, "application/x-www-form-urlencoded",
                "id=-1&no_lines=100&secret_key=" + server->secret())
        .text;
  }
  // A row as the asker sees it: their own with their id, any other with its public number.
  std::string row(const std::string& rank, int64_t id, const std::string& name, int64_t score,
                  int64_t asker = -1) {
    return protocol::tableRow(rank, id == asker ? id : server->service().publicNumber(id), name,
                              score);
  }
  // std::nullopt makes each call a new player, and going through the store keeps the seeded rows
  // out of the HTTP log.
  void seed(const std::string& name, int64_t score) {
    server->store().submit(Board::Main, std::nullopt, name, score, server->currentSeason(),
                           server->now());
  }

  std::unique_ptr<RealScoreServer> server;
  // What the game sends, which starts out equal to what the server expects.
  std::string secret = RealScoreServer::testSettings().secret;
};

TEST_P(ServerEndToEnd, ANewPlayerGetsAnIdAndALaterSubmissionRaisesTheirRow) {
  // The name has letters of two bytes in UTF-8, so its way through the encoding, the database and
  // the table is tested along with the score.
  enterReplay(-1, 1200, 1, "Ñandú");
  ASSERT_TRUE(pacedUntil([&] { return G().iduser != -1; }));
  const int64_t id = G().iduser;
  EXPECT_EQ(savedNumber("id"), id);
  // The season check that follows the new id finds the season current: the best stays.
  paced(60);
  EXPECT_EQ(G().puntajeMaxTemporada, 1200);
  EXPECT_EQ(mainTable(), row("1.", id, "Ñandú", 1200));

  // The second visit brings the known id with a higher score and a new name. The table must still
  // have one row, changed in both, not a second one.
  enterReplay(id, 1500, 1, "Ñandú Veloz");
  ASSERT_TRUE(pacedUntil([&] { return G().enviar_puntaje == 0; }));  // 1_0
  EXPECT_EQ(G().iduser, id);
  ASSERT_TRUE(pacedUntil([&] { return ready(panel()); }));
  // The panel may have become ready in the middle of the last frame. One more makes sure the
  // canvas searched below was drawn with the table in it.
  pacedFrame();
  const tk::DrawOp* own = session->canvas().findText("Ñandú Veloz");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->color, PanelPuntajes::kResaltado);
  EXPECT_NE(session->canvas().findText("1500"), nullptr);
  EXPECT_EQ(mainTable(), row("1.", id, "Ñandú Veloz", 1500));
}

TEST_P(ServerEndToEnd, ANewSeasonResetsTheBestOnceAndTheNextSubmissionStartsItsTable) {
  enterReplay(-1, 1200, 1, "Lince");
  ASSERT_TRUE(pacedUntil([&] { return G().iduser != -1; }));
  const int64_t id = G().iduser;
  // The score of 1200 now belongs to the season before the current one, while the game still holds
  // it as its best.
  server->advanceDays(7);

  // A visit to the menu checks the season: "0", and the best is reset.
  session.reset();
  make();
  G().iduser = id;
  G().puntajeMaxTemporada = 1200;
  G().nombreusuario = "Lince";
  session->start("rm_menu");
  ASSERT_TRUE(pacedUntil([&] { return G().puntajeMaxTemporada == 0; }));
  EXPECT_EQ(savedNumber("puntajeonline"), 0);
  EXPECT_EQ(mainTable(), protocol::kEmptyTable);

  enterReplay(id, 300, 1, "Lince");
  ASSERT_TRUE(pacedUntil([&] { return G().enviar_puntaje == 0; }));
  RawClient raw(server->caFile());
  // The season check needs only the id. Its "1" says that the submission of 300 has brought this
  // player into the current season, where the menu's check before it led to a reset.
  tk::AsyncEvent check = raw.post(url(protocol::kSeasonCheck), "id=" + std::to_string(id));
  // A request that went well has status 0 in the client's event, not 200; a refusal carries its
  // HTTP status, such as 400.
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.text, "1");
  EXPECT_EQ(mainTable(), row("1.", id, "Lince", 300));
  // The ended season's best score is kept as its winner although the table has started again. The
  // 300 of the running season is not among the winners.
  auto winners = server->store().winners(server->currentSeason());
  ASSERT_EQ(winners.size(), 1u);
  EXPECT_EQ(winners[0].score, 1200);
}

TEST_P(ServerEndToEnd, APlayerBelowTheTopTenSeesTheirOwnRowAppendedInGreen) {
  // Scores fall from 5000 by 100 a rival: Rival 9 has 4100 and is tenth, Rival 10 has 4000 and is
  // eleventh, and Oso's 200 comes twelfth.
  for (int i = 0; i < 11; ++i) seed("Rival " + std::to_string(i), 5000 - i * 100);
  enterReplay(-1, 200, 1, "Oso");
  ASSERT_TRUE(pacedUntil([&] { return G().iduser != -1; }));

  enterReplay(G().iduser, 200, 0, "Oso");
  ASSERT_TRUE(pacedUntil([&] { return ready(panel()); }));
  pacedFrame();
  // Each row has one '|', so 11 means the top ten and the player's own row.
  EXPECT_EQ(std::count(panel()->tabla().begin(), panel()->tabla().end(), '|'), 11);
  const tk::DrawOp* own = session->canvas().findText("Oso");
  const tk::DrawOp* rank = session->canvas().findText("12.");
  const tk::DrawOp* tenth = session->canvas().findText("Rival 9");
  ASSERT_TRUE(own && rank && tenth);
  EXPECT_EQ(own->color, PanelPuntajes::kResaltado);
  EXPECT_EQ(rank->color, PanelPuntajes::kResaltado);
  EXPECT_EQ(tenth->color, tk::kBlack);
  // y grows downwards, so the greater y is the lower row.
  EXPECT_GT(own->y, tenth->y);
  EXPECT_EQ(session->canvas().findText("Rival 10"), nullptr);  // 11th: not in the top ten
}

TEST_P(ServerEndToEnd, AWrongSecretStoresNothingAndThePanelSaysThereIsNoConnection) {
  // Set before enterReplay, whose session takes the secret into its settings.
  secret = "Wrong00000";
  enterReplay(-1, 1200, 1, "Lince");
  // Three failures, not one, are awaited within 400 frames, between six and seven seconds, so the
  // panel has also retried before its message is read.
  ASSERT_TRUE(pacedUntil([&] { return panel() && panel()->fallos() >= 3; }, 400));
  pacedFrame();
  EXPECT_EQ(G().iduser, -1);
  EXPECT_EQ(mainTable(), protocol::kEmptyTable);
  EXPECT_NE(session->canvas().findText("Sin conexión"), nullptr);
  EXPECT_FALSE(ready(panel()));
  for (const std::string& line : server->logLines())
    EXPECT_EQ(line.find("Wrong00000"), std::string::npos) << line;
}

TEST_P(ServerEndToEnd, BadNamesAndLongBodiesAreRefusedWithoutATrace) {
  RawClient raw(server->caFile());
  // The rest of the body is valid in every case, so the name or the size alone decides the answer.
  const std::string s = "&puntaje=10&secret_key=" + secret;
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // The limit counts characters, not bytes: "Ñandú de la Puna" has 16 characters and is refused,
  // while the same name without its last letter has 15 characters in 17 bytes and is accepted
  // below. The long body has a good name, so its 413 can only come from its size.
  const Case cases[] = {
      {"bad Base64", "NombreUsuario=%%%" + s, 400},
      {"not Base64", "NombreUsuario=L!nce" + s, 400},
      {"16 characters",
       "NombreUsuario=" + tk::percentEncode(tk::base64Encode("Ñandú de la Puna")) + s, 400},
      {"a body over 4 KiB", "NombreUsuario=T3Nv" + s + "&relleno=" + std::string(5000, 'x'), 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::AsyncEvent r = raw.post(url(protocol::kSubmit), c.body);
    EXPECT_EQ(r.status, c.status);
  }
  EXPECT_EQ(mainTable(), protocol::kEmptyTable);
  // Fifteen characters are fine, and this is the first player.
  tk::AsyncEvent ok =
      raw.post(url(protocol::kSubmit),
               "NombreUsuario=" + tk::percentEncode(tk::base64Encode("Ñandú de la Pun")) + s);
  EXPECT_EQ(ok.status, 0);
  // A new player is answered with "1_" and their id; rfind from position 0 tests for that
  // beginning.
  EXPECT_EQ(ok.text.rfind("1_", 0), 0u) << ok.text;
  // One player in all: the four refused requests did not create any on the way.
  EXPECT_EQ(server->store().figures().players, 1);
  // The log has paths, statuses and times, never a name. A line is written once its answer is
  // out, so the last may come a moment after it.
  auto lines = server->logLines();
  // Five requests were made, four refused and one accepted, so five lines are due. The wait is at
  // most two seconds.
  for (int i = 0; i < 200 && lines.size() < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = server->logLines();
  }
  ASSERT_GE(lines.size(), 5u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Pun"), std::string::npos) << line;
    EXPECT_EQ(line.find(tk::base64Encode("Ñandú")), std::string::npos) << line;
  }
  EXPECT_NE(lines.back().find("POST /Tronkel/EnviarDatos.php 200"), std::string::npos);
}

TEST_P(ServerEndToEnd, TheHiddenTableHasItsOwnRowsAndSharesTheIds) {
  enterReplay(-1, 700, 1, "Lince");
  ASSERT_TRUE(pacedUntil([&] { return G().iduser != -1; }));
  const int64_t lince = G().iduser;
  paced(30);
  // The hidden table keeps its own id in the game, so this player is new there although the main
  // table already knows one.
  G().iduseroculto = -1;
  G().nombreusuario = "Oso";
  G().puntajeMaxTemporadaOculto = 321;
  G().enviar_puntaje = 1;
  game().create<send_juego_oculto>(0, 0, 0);
  ASSERT_TRUE(pacedUntil([&] { return G().iduseroculto != -1; }));
  const int64_t oso = G().iduseroculto;
  // Both tables draw from one sequence of ids: a first row in the hidden table must not reuse an
  // id of the main one.
  EXPECT_NE(oso, lince);
  EXPECT_EQ(savedNumber("idjuegooculto"), oso);

  auto& hidden = game().create<highscore_juego_oculto>(960, 540, 0);
  ASSERT_TRUE(pacedUntil([&] { return ready(&hidden); }));
  // The asker is Oso, so the row carries the real id, not the public number.
  EXPECT_EQ(hidden.tabla(), row("1.", oso, "Oso", 321, oso));
  EXPECT_EQ(mainTable(), row("1.", lince, "Lince", 700));
}

// Several server processes behind one address share the database: ids never clash and every
// process answers with every row. Both start together, so both create the tables at once.
TEST_P(ServerEndToEnd, TwoServersShareOneDatabase) {
  std::string unavailable;
  std::string db = databaseFor(GetParam(), unavailable);
  // Two servers can only meet in a database both can name, so SQLite gets a file. SetUp has
  // already skipped the test where PostgreSQL cannot run.
  if (db == "sqlite:") db += (dir.path() / "shared.sqlite").string();
  std::unique_ptr<RealScoreServer> a, b;
  std::thread second([&] { b = std::make_unique<RealScoreServer>(db); });
  a = std::make_unique<RealScoreServer>(db);
  // b is written by the other thread and may be read only after this join.
  second.join();
  RawClient raw(a->caFile());
  RawClient rawB(b->caFile());
  std::vector<int64_t> ids;
  for (int i = 0; i < 6; ++i) {
    // Even submissions go to a and odd ones to b, each through the client that holds that server's
    // CA file. The scores are 100 to 105, so ids[5], given out by b, leads the table.
    RealScoreServer& s = i % 2 ? *b : *a;
    tk::AsyncEvent r = (i % 2 ? rawB : raw)
                           .post(s.baseUrl() + protocol::kSubmit,
                                 "NombreUsuario=T3Nv&puntaje=" + std::to_string(100 + i) +
                                     "&secret_key=" + s.secret());
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.text.rfind("1_", 0), 0u) << r.text;
    ids.push_back(std::stoll(r.text.substr(2)));
  }
  EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), 6u);
  // Both know the same key: another player's public number is the same from either.
  EXPECT_EQ(a->service().publicNumber(ids[5]), b->service().publicNumber(ids[5]));
  auto pub = [&](int64_t id) { return a->service().publicNumber(id); };
  for (RealScoreServer* s : {a.get(), b.get()}) {
    tk::AsyncEvent t =
        (s == a.get() ? raw : rawB)
            .post(s->baseUrl() + protocol::kFetch,
                  "id=" + std::to_string(ids[1]) + "&no_lines=3&secret_key=" + s->secret());
    // Three lines are asked for by the player with 101. They get 105, 104 and 103, then their own
    // row as fifth with its real id; the fourth, 102, is left out.
    EXPECT_EQ(t.text, protocol::tableRow("1.", pub(ids[5]), "Oso", 105) +
                          protocol::tableRow("2.", pub(ids[4]), "Oso", 104) +
                          protocol::tableRow("3.", pub(ids[3]), "Oso", 103) +
                          protocol::tableRow("5.", ids[1], "Oso", 101));
  }
}

// How scripts/run starts the game: its own settings for the local server first, a player's after,
// which win where they name the same key.
class ServerSettingsFiles : public GameTest {};

TEST_F(ServerSettingsFiles, TheLaterSettingsFileWins) {
  RealScoreServer server;
  // A player whose last submission was in the season before: the menu's check resets the best.
  int64_t id = *server.store().submit(Board::Main, std::nullopt, "Lince", 1200,
                                      server.currentSeason() - 7 * 86400, server.now());
  writeSave({{"id", double(id)}, {"usuario", std::string("Lince")}, {"puntajeonline", 1200.0}});
  auto file = [&](const char* name) { return (dir.path() / name).string(); };
  // The first file names a host that cannot resolve, since .invalid is a reserved domain, and the
  // second gives only the address. The game reaches the server only if the later address wins and
  // the CA file of the first is kept. The other secret does no harm, as the season check is
  // answered without one.
  std::ofstream(file("local.json")) << nlohmann::json{{"server_url", "https://nowhere.invalid/"},
                                                      {"server_ca_file", server.caFile()},
                                                      {"server_secret", "Other00000"}};
  std::ofstream(file("player.json")) << nlohmann::json{{"server_url", server.baseUrl()}};
  std::string cmd = std::string(TRONKEL_BINARY) + " --headless --realtime --frames 150" +
                    " --data-dir " + dir.str() + " --settings " + file("local.json") +
                    " --settings " + file("player.json") + " --state " + file("state.json") +
                    " >/dev/null 2>" + file("stderr.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream state(file("state.json"));
  EXPECT_EQ(nlohmann::json::parse(state)["globals"]["puntajeMaxTemporada"], 0);
  int checks = 0;
  for (const std::string& line : server.logLines())
    checks += line.find("POST /Tronkel/VerificarAtualizacionTabla.php 200") != std::string::npos;
  // Exactly one: the check reached the server, and the game did not repeat it once it had its
  // answer.
  EXPECT_EQ(checks, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerEndToEnd,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// tronkel-server itself, killed with SIGKILL in the middle of a stream of submissions: every
// submission it had answered is in the database when it comes back.
class ServerKill : public ::testing::TestWithParam<Engine> {};

TEST_P(ServerKill, AKilledServerLosesNoAnsweredSubmission) {
  std::string unavailable;
  std::string db = databaseFor(GetParam(), unavailable);
  if (!unavailable.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << unavailable;
  TempDir dir;
  auto file = [&](const char* name) { return (dir.path() / name).string(); };
  if (db == "sqlite:") db += file("scores.sqlite");
  std::string error;
  ASSERT_TRUE(server::makeCertificate({}, 7, file("cert.pem"), file("key.pem"), error)) << error;
  const std::string secret = "Kill9Test0";
  // Port 0 lets the kernel pick a free one, which the ready file then reports. The senders below
  // post as fast as they can, so the request rate is set to 0 to keep a limit from thinning the
  // stream.
  std::ofstream(file("server.json")) << nlohmann::json{{"listen", "127.0.0.1:0"},
                                                       {"cert_file", file("cert.pem")},
                                                       {"key_file", file("key.pem")},
                                                       {"server_secret", secret},
                                                       {"db", db},
                                                       {"mark_file", file("scores.mark")},
                                                       {"requests_per_second", 0}};
  // The child does nothing but become the server. If exec fails it leaves by _exit, because a
  // normal exit would run this process's cleanup a second time, the shared cluster's included.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    ::execl(TRONKEL_SERVER_BINARY, TRONKEL_SERVER_BINARY, "--settings", file("server.json").c_str(),
            "--ready-file", file("ready").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string address;
  // The file is opened anew on each try, for up to ten seconds. While it is missing or empty the
  // extraction leaves address empty and the loop goes on.
  for (int i = 0; i < 1000 && address.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(file("ready")) >> address;
  }
  ASSERT_FALSE(address.empty()) << "the server did not start";
  const std::string base = "https://localhost:" + address.substr(address.rfind(':') + 1) + "/";

  // Eight players at a time, each a new one: the answer names the id that must be kept.
  RawClient raw(file("cert.pem"));
  std::mutex mutex;
  std::map<int64_t, int64_t> answered;  // id -> score
  std::atomic<bool> killed = false;
  std::vector<std::thread> senders;
  for (int t = 0; t < 8; ++t)
    senders.emplace_back([&, t] {
      for (int n = 0; !killed; ++n) {
        // Gives each submission its own score: the fifth of sender 3 is 300004. A row that came
        // back under another player's id would show.
        int64_t score = t * 100000 + n;
        tk::AsyncEvent r = raw.post(
            base + protocol::kSubmit,
            "NombreUsuario=T3Nv&puntaje=" + std::to_string(score) + "&secret_key=" + secret);
        // Only an answer that names an id is a promise to keep. A request cut off by the kill may
        // or may not be stored, so it is not recorded.
        if (r.status != 0 || r.text.rfind("1_", 0) != 0) continue;
        std::lock_guard lock(mutex);
        answered[std::stoll(r.text.substr(2))] = score;
      }
    });
  // Waits up to ten seconds for 200 answers. The senders keep running after the loop, so the kill
  // falls among live submissions.
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(mutex);
    if (answered.size() >= 200) break;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Set only after waitpid has seen the process end, so the senders post right through the kill.
  // Their later requests fail and are not counted.
  killed = true;
  for (std::thread& t : senders) t.join();
  // A slow machine may not reach 200, but with fewer than 50 answers the test would show little.
  ASSERT_GE(answered.size(), 50u);

  // Opens the same database without a server, so what is read is what had reached the disk. The
  // limit of a million rows is far above what the senders can store.
  std::unique_ptr<server::Store> store = server::openStore(db);
  int64_t season = server::SeasonCalendar(7).startOf(std::time(nullptr));
  std::map<int64_t, int64_t> kept;
  for (const server::TableRow& r : store->table(Board::Main, season, 1000000, -1))
    kept[r.id] = r.score;
  for (const auto& [id, score] : answered) {
    auto it = kept.find(id);
    ASSERT_NE(it, kept.end()) << "answered id " << id << " was lost";
    EXPECT_EQ(it->second, score);
  }
  // Nothing beyond the answered ones and the few in flight at the kill.
  EXPECT_LE(kept.size(), answered.size() + 8);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerKill, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
}  // namespace tronkel::test
