// SPDX-License-Identifier: MIT
// tronkel-server's rules apart from the network: the checks on every field, the ids, the seasons
// and the order of a table, on a fresh SQLite file for each test.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/crypto.h"
#include "protocol/score_protocol.h"
#include "server/form.h"
#include "server/limits.h"
#include "server/season.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"
#include "tests/support/command.h"
#include "tests/support/real_score_server.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

using namespace tronkel::server;

constexpr const char* kSecret = "Srv7Test42";
constexpr const char* kForm = "application/x-www-form-urlencoded";

// 2026-12-23 12:00 UTC, a Wednesday.
constexpr int64_t kWednesday = 1798027200;
constexpr int64_t kDay = 86400;

class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest()
      : store(openStore("sqlite:" + (dir.path() / "scores.sqlite").string())),
        service(*store, kSecret, 7, [this] { return clock += 1000; }) {}

  Answer post(const std::string& path, const std::string& body, const std::string& type = kForm) {
    return service.handle(path, type, body);
  }
  Answer submit(const std::string& fields) {
    return post(protocol::kSubmit, fields + "&secret_key=" + kSecret);
  }
  Answer submitAs(const std::string& name, int64_t score, int64_t id = -1) {
    std::string f = id == -1 ? "" : "id=" + std::to_string(id) + "&";
    std::string b64 = tk::base64Encode(name);
    std::string encoded;
    for (char c : b64)
      encoded += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
    return submit(f + "NombreUsuario=" + encoded + "&puntaje=" + std::to_string(score));
  }
  std::string table(int64_t id, int lines = 10, const char* path = protocol::kFetch) {
    Answer a = post(path, "id=" + std::to_string(id) + "&no_lines=" + std::to_string(lines) +
                              "&secret_key=" + kSecret);
    EXPECT_EQ(a.status, 200);
    return a.text;
  }
  std::string season(int64_t id) {
    return post(protocol::kSeasonCheck, "id=" + std::to_string(id)).text;
  }
  int64_t currentSeason() { return SeasonCalendar(7).startOf(clock / 1000000); }
  // The id handed out by a submission's answer, 0 for none.
  static int64_t idOf(const Answer& a) {
    EXPECT_EQ(a.text.rfind("1_", 0), 0u) << a.text;
    return a.text.size() > 2 ? std::stoll(a.text.substr(2)) : 0;
  }
  int64_t newPlayer(const std::string& name, int64_t score) { return idOf(submitAs(name, score)); }
  // A row as the asker sees it: their own with their id, any other with its public number.
  std::string row(const std::string& rank, int64_t id, const std::string& name, int64_t score,
                  int64_t asker = -1) {
    return protocol::tableRow(rank, id == asker ? id : service.publicNumber(id), name, score);
  }

  TempDir dir;
  int64_t clock = kWednesday * 1000000;
  std::unique_ptr<Store> store;
  ScoreService service;
};

TEST_F(ServiceTest, IdsAreRandomBelowTwoToThe53AndAKnownIdGetsOneZero) {
  std::set<int64_t> ids;
  for (int i = 0; i < 50; ++i) {
    int64_t id = newPlayer("P" + std::to_string(i), i);
    EXPECT_GT(id, 0);
    EXPECT_LT(id, kIdLimit);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 50u);
  // Not handed out in order: fifty ids in a row would otherwise be close together.
  EXPECT_GT(*ids.rbegin() - *ids.begin(), int64_t(1) << 40);
  int64_t lince = *ids.begin();
  EXPECT_EQ(submitAs("Lince", 1300, lince).text, "1_0");
  // The hidden table hands out ids from the same space, and knows the main table's.
  Answer hidden = post(protocol::kSubmitHidden,
                       "NombreUsuario=T3Nv&puntaje=5&secret_key=" + std::string(kSecret));
  EXPECT_EQ(ids.count(idOf(hidden)), 0u);
  EXPECT_EQ(post(protocol::kSubmitHidden, "id=" + std::to_string(lince) +
                                              "&NombreUsuario=T3Nv&puntaje=5&secret_key=" + kSecret)
                .text,
            "1_0");
  // An id the server never gave is a new player.
  EXPECT_NE(idOf(submitAs("Puma", 10, 77)), 0);
  EXPECT_NE(idOf(submitAs("Puma", 10, 0)), 0);
}

TEST_F(ServiceTest, TheTableKeepsTheBestScoreTheLatestNameAndBreaksTiesByTheEarlierSubmission) {
  int64_t lince = newPlayer("Lince", 1200);
  int64_t oso = newPlayer("Oso", 900);
  int64_t vicuna = newPlayer("Vicuña", 1200);  // the same score, later
  submitAs("Lince Rojo", 800, lince);          // a worse score keeps 1200, but the name changes
  EXPECT_EQ(table(-1), row("1.", lince, "Lince Rojo", 1200) + row("2.", vicuna, "Vicuña", 1200) +
                           row("3.", oso, "Oso", 900));
  EXPECT_EQ(submitAs("Oso", 1500, oso).text, "1_0");
  EXPECT_EQ(table(-1, 1), row("1.", oso, "Oso", 1500));
  EXPECT_EQ(table(oso, 1), row("1.", oso, "Oso", 1500, oso));  // the asker's own id
  EXPECT_EQ(table(-1, 1, protocol::kFetchHidden), protocol::kEmptyTable);
}

TEST_F(ServiceTest, APlayerBelowTheTopRowsGetsTheirOwnRowWithItsTrueRank) {
  std::vector<int64_t> id;
  for (int i = 0; i < 12; ++i) id.push_back(newPlayer("P" + std::to_string(i), 2000 - i * 10));
  auto top3 = [&](int64_t asker) {
    return row("1.", id[0], "P0", 2000, asker) + row("2.", id[1], "P1", 1990, asker) +
           row("3.", id[2], "P2", 1980, asker);
  };
  EXPECT_EQ(table(id[11], 3), top3(id[11]) + row("12.", id[11], "P11", 1890, id[11]));
  EXPECT_EQ(table(id[1], 3), top3(id[1]));  // already in the top rows
  EXPECT_EQ(table(99, 3), top3(99));        // no row at all
  EXPECT_EQ(table(-1, 3), top3(-1));
}

// Another player's public number, read off a table and sent back as an id, is nobody's id: it
// makes a new player and leaves the row it came from as it was.
TEST_F(ServiceTest, APublicNumberSentBackAsAnIdChangesNobody) {
  int64_t big = newPlayer("Big", 5000);
  std::string seen = table(-1, 1);
  std::string number = seen.substr(3, seen.find('-', 3) - 3);
  EXPECT_EQ(number, std::to_string(service.publicNumber(big)));
  EXPECT_NE(number, std::to_string(big));
  Answer a =
      post(protocol::kSubmit, "id=" + number + "&NombreUsuario=" + tk::base64Encode("Tramposo") +
                                  "&puntaje=9000&secret_key=" + kSecret);
  int64_t cheat = idOf(a);
  EXPECT_NE(cheat, 0);
  EXPECT_NE(cheat, big);
  EXPECT_EQ(table(big, 2),
            row("1.", cheat, "Tramposo", 9000, big) + row("2.", big, "Big", 5000, big));
  EXPECT_EQ(season(std::stoll(number)), "1");  // unknown to the season check too
}

TEST_F(ServiceTest, ANewSeasonStartsEmptyAndTheSeasonCheckSaysSoUntilTheNextSubmission) {
  int64_t lince = newPlayer("Lince", 1200);
  EXPECT_EQ(season(lince), "1");
  clock += 5 * kDay * 1000000;  // Monday 12:00: a new season
  EXPECT_EQ(season(lince), "0");
  EXPECT_EQ(season(lince), "0");
  EXPECT_EQ(table(lince), protocol::kEmptyTable);
  EXPECT_EQ(submitAs("Lince", 300, lince).text, "1_0");
  EXPECT_EQ(season(lince), "1");
  EXPECT_EQ(table(lince), row("1.", lince, "Lince", 300, lince));
  EXPECT_EQ(season(42), "1");  // unknown
  EXPECT_EQ(season(-1), "1");

  // The ended season is kept with its winner.
  auto winners = store->winners(currentSeason());
  ASSERT_EQ(winners.size(), 1u);
  EXPECT_EQ(winners[0].name, "Lince");
  EXPECT_EQ(winners[0].score, 1200);
  EXPECT_EQ(winners[0].season, currentSeason() - 7 * kDay);
  EXPECT_EQ(utcDate(winners[0].season), "2026-12-21");
}

// Every refusal answers "0_" and stores nothing.
TEST_F(ServiceTest, BadRequestsAreRefusedAndStoreNothing) {
  const std::string s = std::string("&secret_key=") + kSecret;
  struct Case {
    const char* what;
    std::string path, body, type;
    int status;
  };
  const Case cases[] = {
      {"wrong secret", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5&secret_key=Srv7Test43",
       kForm, 403},
      {"no secret", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5", kForm, 403},
      {"wrong secret on a fetch", protocol::kFetch, "id=1&no_lines=10&secret_key=x", kForm, 403},
      {"bad Base64", protocol::kSubmit, "NombreUsuario=T3N*&puntaje=5" + s, kForm, 400},
      {"Base64 with a stray =", protocol::kSubmit, "NombreUsuario=T%3D3N&puntaje=5" + s, kForm,
       400},
      {"unencoded plus read as a blank", protocol::kSubmit, "NombreUsuario=w+Ex&puntaje=5" + s,
       kForm, 400},
      {"16 characters", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("abcdefghijklmnop") + "&puntaje=5" + s, kForm, 400},
      {"a line break", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("a\nb") + "&puntaje=5" + s, kForm, 400},
      {"a C1 control", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("a\xc2\x85") + "&puntaje=5" + s, kForm, 400},
      {"not UTF-8", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("\xff") + "&puntaje=5" + s, kForm, 400},
      {"overlong UTF-8", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("\xc0\xaf") + "&puntaje=5" + s, kForm, 400},
      {"a surrogate", protocol::kSubmit,
       "NombreUsuario=" + tk::base64Encode("\xed\xa0\x80") + "&puntaje=5" + s, kForm, 400},
      {"score over 10^9", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=1000000001" + s, kForm,
       400},
      {"negative score", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=-1" + s, kForm, 400},
      {"score with a sign", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=%2B5" + s, kForm, 400},
      {"score not a number", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5a" + s, kForm, 400},
      {"no score", protocol::kSubmit, "NombreUsuario=T3Nv" + s, kForm, 400},
      {"id of 2^53", protocol::kSubmit, "id=9007199254740992&NombreUsuario=T3Nv&puntaje=5" + s,
       kForm, 400},
      {"id below -1", protocol::kSubmit, "id=-2&NombreUsuario=T3Nv&puntaje=5" + s, kForm, 400},
      {"id twice", protocol::kSubmit, "id=1&id=2&NombreUsuario=T3Nv&puntaje=5" + s, kForm, 400},
      {"a broken escape", protocol::kSubmit, "NombreUsuario=T3Nv%2&puntaje=5" + s, kForm, 400},
      {"JSON", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5" + s, "application/json", 415},
      {"no type", protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5" + s, "", 415},
      {"over 4 KiB", protocol::kSubmit,
       "NombreUsuario=T3Nv&puntaje=5" + s + "&x=" + std::string(4096, 'a'), kForm, 413},
      {"no_lines 0", protocol::kFetch, "id=1&no_lines=0" + s, kForm, 400},
      {"no_lines 101", protocol::kFetch, "id=1&no_lines=101" + s, kForm, 400},
      {"season check without an id", protocol::kSeasonCheck, "", kForm, 400},
      {"another path", "Tronkel/Otro.php", "id=1", kForm, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = post(c.path, c.body, c.type);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.text, "0_");
  }
  EXPECT_EQ(table(-1), protocol::kEmptyTable);
  EXPECT_EQ(store->figures().players, 0);  // no id was spent on a refusal
}

TEST_F(ServiceTest, TheEdgesOfEveryRangeAreAccepted) {
  const std::string s = std::string("&secret_key=") + kSecret;
  int64_t first = newPlayer("abcdefghijklmno", 1000000000);  // 15 characters, 10^9
  newPlayer("ñññññññññññññññ", 0);                           // 15 characters, 30 bytes
  newPlayer("🐆", 3);
  // The game sends an empty name as it is.
  idOf(post(protocol::kSubmit, "NombreUsuario=&puntaje=5" + s));
  idOf(post(protocol::kSubmit, "NombreUsuario=T3Nv&puntaje=5" + s,
            "Application/X-WWW-Form-Urlencoded; charset=UTF-8"));
  idOf(post(protocol::kSubmit, "id=9007199254740991&NombreUsuario=T3Nv&puntaje=007" + s));
  EXPECT_EQ(store->figures().players, 6);
  EXPECT_EQ(
      post("/" + std::string(protocol::kFetch), "id=9007199254740991&no_lines=100" + s).status,
      200);
  EXPECT_EQ(post(protocol::kFetch, "id=-1&no_lines=1" + s).text,
            row("1.", first, "abcdefghijklmno", 1000000000));
}

TEST(ServerChecks, SecretsCompareWhole) {
  EXPECT_TRUE(sameSecret("Srv7Test42", "Srv7Test42"));
  for (const char* other : {"", "Srv7Test4", "Srv7Test420", "srv7Test42", "Srv7Test43"})
    EXPECT_FALSE(sameSecret(other, "Srv7Test42")) << other;
  EXPECT_FALSE(sameSecret("", ""));
}

TEST(SeasonCalendar, WeeksTurnOnMondayAtMidnightUtc) {
  const int64_t monday = 1798416000;  // 2026-12-28 00:00 UTC
  SeasonCalendar week(7), day(1), fortnight(14);
  EXPECT_EQ(utcDate(monday), "2026-12-28");
  EXPECT_EQ(week.startOf(monday), monday);
  EXPECT_EQ(week.startOf(monday - 1), monday - 7 * kDay);
  EXPECT_EQ(week.startOf(monday + 7 * kDay - 1), monday);
  EXPECT_EQ(day.startOf(monday + 5 * 3600), monday);
  EXPECT_EQ(day.startOf(monday - 1), monday - kDay);
  EXPECT_EQ(fortnight.startOf(monday) % (7 * kDay), week.startOf(monday) % (7 * kDay));
  EXPECT_EQ(week.startOf(0), -3 * kDay);  // 1970-01-01 is a Thursday
}

TEST(ServerSettings, BadSettingsNameTheKey) {
  struct Case {
    const char* json;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"listen": "0.0.0.0:443", "server_secret": "Abcde12345", "season_days": 14})", ""},
      {R"({"listen": "[::1]:8443"})", ""},
      {R"({"listen": "localhost"})", "listen must be HOST:PORT, not localhost"},
      {R"({"listen": "::1:8443"})", "listen must be HOST:PORT, not ::1:8443"},
      {R"({"listen": "127.0.0.1:70000"})", "listen must be HOST:PORT, not 127.0.0.1:70000"},
      {R"({"server_secret": "short"})", "server_secret must be 10 letters and digits"},
      {R"({"season_days": 0})", "season_days must be a whole number from 1 to 3650"},
      {R"({"season_days": "7"})", "season_days must be a whole number from 1 to 3650"},
      {R"({"db": 5})", "db must be a text"},
      {R"({"header_timeout_seconds": 3, "body_timeout_seconds": 4, "request_timeout_seconds": 9,
          "max_connections": 100000, "max_connections_per_address": 5})",
       ""},
      {R"({"header_timeout_seconds": 0})",
       "header_timeout_seconds must be a whole number from 1 to 600"},
      {R"({"request_timeout_seconds": 2.5})",
       "request_timeout_seconds must be a whole number from 1 to 600"},
      {R"({"max_connections": 1000001})",
       "max_connections must be a whole number from 1 to 1000000"},
      {R"({"colour": "red"})", "unknown key colour"},
      {R"([1])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    ServerSettings s = ServerSettings::defaults();
    std::string error;
    EXPECT_EQ(s.loadJson(c.json, error), std::string(c.error).empty()) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
  ServerSettings s = ServerSettings::defaults();
  std::string error;
  EXPECT_FALSE(s.complete(error));  // no secret
  s.secret = "Abcde12345";
  EXPECT_TRUE(s.complete(error));
  s.db = "mysql://x:password@host/db";
  EXPECT_FALSE(s.complete(error));
  EXPECT_EQ(error.find("password"), std::string::npos);
}

TEST(RequestBudget, EachAddressSpendsItsBurstThenItsRate) {
  using namespace std::chrono;
  RequestBudget budget(2, 3);  // two a second, three at once
  auto t = steady_clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.take("10.0.0.1", t)) << i;
  EXPECT_FALSE(budget.take("10.0.0.1", t));
  EXPECT_TRUE(budget.take("10.0.0.2", t));  // another address has its own
  EXPECT_FALSE(budget.take("10.0.0.1", t + milliseconds(400)));
  EXPECT_TRUE(budget.take("10.0.0.1", t + milliseconds(500)));
  EXPECT_FALSE(budget.take("10.0.0.1", t + milliseconds(500)));
  // A long quiet refills no more than the burst.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.take("10.0.0.1", t + seconds(60))) << i;
  EXPECT_FALSE(budget.take("10.0.0.1", t + seconds(60)));
  RequestBudget none(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(none.take("10.0.0.1", t));
}

// The limits over the network: the budget answers 429, a greedy address has a connection beyond
// its share closed unanswered, and when every connection is held, silent ones are dropped at the
// header deadline and make room for the rest.
class ServerLimits : public ::testing::Test {
 protected:
  // A client whose connection is closed unanswered writes into a closed socket.
  ServerLimits() { std::signal(SIGPIPE, SIG_IGN); }
  std::unique_ptr<httplib::SSLClient> client(RealScoreServer& server) {
    auto c = std::make_unique<httplib::SSLClient>("localhost", server.port());
    c->set_ca_cert_path(server.caFile().c_str());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    return c;
  }
  int fetch(RealScoreServer& server, httplib::SSLClient& c) {
    auto res = c.Post((std::string("/") + protocol::kFetch).c_str(),
                      "id=-1&no_lines=10&secret_key=" + server.secret(), kForm);
    return res ? res->status : -1;
  }
};

TEST_F(ServerLimits, TheBudgetOfAnAddressRunsOut) {
  ServerSettings s = RealScoreServer::testSettings();
  s.requestsPerSecond = 0.5;
  s.requestBurst = 2;
  RealScoreServer server("sqlite:", s);
  auto c = client(server);
  EXPECT_EQ(fetch(server, *c), 200);
  EXPECT_EQ(fetch(server, *c), 200);
  EXPECT_EQ(fetch(server, *c), 429);
}

TEST_F(ServerLimits, OneAddressHoldsOnlyItsShareOfTheConnections) {
  ServerSettings s = RealScoreServer::testSettings();
  s.maxConnectionsPerAddress = 2;
  RealScoreServer server("sqlite:", s);
  auto a = client(server), b = client(server), c = client(server);
  EXPECT_EQ(fetch(server, *a), 200);
  EXPECT_EQ(fetch(server, *b), 200);
  EXPECT_EQ(fetch(server, *c), -1);   // closed as soon as it was accepted
  EXPECT_EQ(fetch(server, *a), 200);  // the first two are still served
  a.reset();                          // one closes: room for another
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto d = client(server);
  EXPECT_EQ(fetch(server, *d), 200);
}

TEST_F(ServerLimits, SilentConnectionsAreDroppedAtTheHeaderDeadlineAndMakeRoom) {
  ServerSettings s = RealScoreServer::testSettings();
  s.maxConnections = 2;
  s.headerTimeoutSeconds = 1;
  RealScoreServer server("sqlite:", s);
  // Two connections that never say a word hold all the room there is.
  std::vector<int> silent;
  for (int i = 0; i < 2; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    silent.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(server, *client(server)), -1);  // one more is closed at once, not queued
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.9);
  for (int fd : silent) {
    char byte;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);  // closed by the server at the header deadline
    ::close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto c = client(server);
  EXPECT_EQ(fetch(server, *c), 200);
}

CommandRun serverCommand(const std::string& args, const TempDir& dir) {
  return runCommand(TRONKEL_SERVER_BINARY, args, dir);
}

TEST(ServerCommand, BadSettingsAreOneLineAndExitTwo) {
  TempDir dir;
  const std::string ok = R"("server_secret": "Abcde12345", "cert_file": ")" + dir.str() +
                         R"(/none.pem", "key_file": ")" + dir.str() + R"(/none.pem")";
  struct Case {
    std::string args, mentions;
  } cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--settings", "--settings needs a value"},
      {"--settings " + dir.str() + "/missing.json", "cannot read settings file"},
      {"--settings " + writeFile(dir, "a.json", "{"), "not a JSON object"},
      {"--settings " + writeFile(dir, "b.json", R"({"listen": "here"})"), "listen must be"},
      {"--settings " + writeFile(dir, "c.json", "{}"), "server_secret is missing"},
      {"--settings " +
           writeFile(dir, "d.json", "{" + ok + R"(, "db": "sqlite:)" + dir.str() + R"(/s.db"})"),
       "cannot use the certificate"},
      {"--settings " + writeFile(dir, "e.json", "{" + ok + "}") +
           " --db postgresql://tronkel:hunter2@127.0.0.1:1/scores",
       "cannot reach the PostgreSQL database"},
  };
  for (const Case& c : cases) {
    CommandRun r = serverCommand(c.args, dir);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Abcde12345"), std::string::npos) << r.err;
  }
  EXPECT_EQ(serverCommand("--help", dir).exitCode, 0);
  CommandRun v = serverCommand("--version", dir);
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out.rfind("tronkel-server ", 0), 0u) << v.out;
}

TEST(ServerCommand, MakeCertWritesAPairWithAPrivateKey) {
  TempDir dir;
  std::string certs = (dir.path() / "certs").string();
  CommandRun r = serverCommand("--make-cert " + certs, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  namespace fs = std::filesystem;
  EXPECT_GT(fs::file_size(certs + "/cert.pem"), 0u);
  EXPECT_EQ(fs::status(certs + "/key.pem").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream cert(certs + "/cert.pem");
  std::string first;
  std::getline(cert, first);
  EXPECT_EQ(first, "-----BEGIN CERTIFICATE-----");
}

TEST(ServerCommand, SeasonsListsTheWinnersOfEndedSeasons) {
  TempDir dir;
  std::string db = "sqlite:" + (dir.path() / "scores.sqlite").string();
  int64_t lince = 0, vicuna = 0;
  {
    auto store = openStore(db);
    const int64_t thisWeek = SeasonCalendar(7).startOf(std::time(nullptr));
    const int64_t lastWeek = thisWeek - 7 * kDay;
    lince = *store->submit(Board::Main, std::nullopt, "Lince", 1200, lastWeek, 1);
    store->submit(Board::Main, std::nullopt, "Oso", 900, lastWeek, 2);
    vicuna = *store->submit(Board::Hidden, std::nullopt, "Vicuña", 77, lastWeek, 3);
    store->submit(Board::Main, std::nullopt, "Puma", 5000, thisWeek, 4);  // not over yet
  }
  CommandRun r = serverCommand("--seasons --db " + db, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("main"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Lince (id " + std::to_string(lince) + ")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Vicuña (id " + std::to_string(vicuna) + ")"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Oso"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Puma"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;  // a header and two
}

}  // namespace
}  // namespace tronkel::test
