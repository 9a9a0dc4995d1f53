// SPDX-License-Identifier: MIT
// tronkel-server's store on both engines: ranks from the kept counts against a count of every
// row ahead, the mark that keeps a lost database from handing out ids again, a database deleted
// under a running server, PostgreSQL restarted under the pool, and the operator's commands.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "protocol/score_protocol.h"
#include "server/season.h"
#include "server/service.h"
#include "server/store.h"
#include "tests/support/command.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

using namespace tronkel::server;
namespace fs = std::filesystem;

// Drives stores through openStore and compares what they return with expected values.
// StoreOnEngine runs its tests on both engines and checks ranks against a plain model kept beside
// the store. SqliteFiles moves, deletes and edits database files between opens or under an open
// store. OperatorCommands seeds a database, closes it, then runs the server program as a separate
// process and reads the result back. Tests have their own folder or database, and only the
// PostgreSQL cluster is shared. A store is closed before its file is renamed or copied, because
// SQLite may keep state in files beside the main one.
enum class Engine { Sqlite, Postgres };

// Built on the first call and kept until the process ends, so a run that selects no PostgreSQL
// test never makes a cluster. Tests stay apart by asking for a new database in it. A restart cuts
// the connections of every database in the cluster.
PgCluster& cluster() {
  static PgCluster c;
  return c;
}

class StoreOnEngine : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres) {
      // GTEST_SKIP returns from SetUp and keeps the test body from running, so no body sees the
      // null store this path leaves behind.
      if (!cluster().unavailable().empty())
        GTEST_SKIP() << "PostgreSQL cannot run here: " << cluster().unavailable();
      db = cluster().newDatabase();
    } else {
      db = "sqlite:" + (dir.path() / "scores.sqlite").string();
    }
    store = openStore(db);
  }
  // The order matters: members are destroyed in reverse, so the store closes its database before
  // the folder holding the file goes.
  TempDir dir;
  std::string db;
  std::unique_ptr<Store> store;
};

// GoogleTest puts this after the test's name, where it accepts only letters, digits and
// underscores and wants no duplicates. Without it the two runs would be called 0 and 1.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// What the store must agree with: every row, and a count of those ahead.
struct Model {
  struct Row {
    int64_t score, submitted;
  };
  std::map<std::tuple<int, int64_t, int64_t>, Row> rows;  // board, season, player
  // rank() reads this with at(), which throws for an unknown id, so a player must be entered here
  // before a row of theirs is ranked.
  std::map<int64_t, bool> banned;

  // One more than the rows ahead on the same board and season, leaving out banned players. A
  // higher score is ahead; on equal scores the earlier submission is, then the lower id. With 100
  // points at moment 4 against 200, 100 at moment 2 and 100 at moment 9, two rows are ahead and
  // the rank is 3.
  int64_t rank(int board, int64_t season, int64_t player) const {
    const Row& me = rows.at({board, season, player});
    int64_t ahead = 0;
    for (const auto& [key, r] : rows) {
      auto [b, s, p] = key;
      if (b != board || s != season || banned.at(p)) continue;
      ahead += r.score > me.score ||
               (r.score == me.score &&
                (r.submitted < me.submitted || (r.submitted == me.submitted && p < player)));
    }
    return ahead + 1;
  }
};

TEST_P(StoreOnEngine, RanksFromTheCountsMatchACountOfEveryRowAhead) {
  // The fixed seed gives the same sequence of numbers on each run, so a failure can be repeated
  // with the same build. Another compiler may evaluate the arguments of the submit calls below in
  // another order and so draw other rows.
  std::mt19937_64 random(7);
  Model model;
  std::vector<int64_t> players;
  // Two season starts exactly 604800 seconds, or seven days, apart.
  const int64_t seasons[] = {1798243200, 1798848000};
  int64_t moment = 1;
  // Many ties, a spread of small scores and a few huge ones, so that every level is used.
  auto score = [&] {
    // The four kinds are equally likely: multiples of 100 from 0 to 700, anything below 5000,
    // anything below a thousand million, and the three values from 999999998 to 1000000000. The
    // first and last kinds give the ties.
    switch (random() % 4) {
      case 0:
        return int64_t(random() % 8) * 100;
      case 1:
        return int64_t(random() % 5000);
      case 2:
        return int64_t(random() % 1000000000);
      default:
        return int64_t(1000000000 - random() % 3);
    }
  };
  // Sends one score to the store and mirrors it in the model. Without an id the store makes a
  // player and returns the new id; with one, the id passed in is kept as the key. It must not be
  // called for a banned player, since the first assertion wants a value back.
  auto submit = [&](std::optional<int64_t> id, int board, int64_t season) {
    // The moment rises with each call, so two rows with the same score are always told apart by
    // their moment.
    int64_t s = score(), at = moment++;
    std::optional<int64_t> created = store->submit(Board(board), id, "P", s, season, at);
    ASSERT_TRUE(created.has_value());
    int64_t player = id ? *id : *created;
    if (!id) {
      players.push_back(player);
      model.banned[player] = false;
    }
    auto key = std::make_tuple(board, season, player);
    auto it = model.rows.find(key);
    // Only a strictly better score replaces the row. An equal one keeps the old moment and so its
    // place in a tie: 300 at moment 5, sent again at moment 9, stays at 5.
    if (it == model.rows.end() || s > it->second.score) model.rows[key] = {s, at};
  };
  // Asks for each unbanned player's rank on its own and compares it with the model's slow count.
  // Banned players are passed over, as they hold no rank.
  auto check = [&] {
    for (const auto& [key, r] : model.rows) {
      auto [board, season, player] = key;
      if (model.banned[player]) continue;
      // With a limit of 1 the player's own row must still come back, and last: it is either the
      // top row itself or the one added after it.
      auto rows = store->table(Board(board), season, 1, player);
      ASSERT_FALSE(rows.empty());
      const TableRow& own = rows.back();
      ASSERT_EQ(own.id, player);
      ASSERT_EQ(own.score, r.score);
      ASSERT_EQ(own.rank, model.rank(board, season, player)) << "player " << player;
    }
  };
  for (int i = 0; i < 120; ++i) submit(std::nullopt, int(random() % 2), seasons[random() % 2]);
  for (int i = 0; i < 200; ++i)
    submit(players[random() % players.size()], int(random() % 2), seasons[random() % 2]);
  check();
  // Bans take rows out of every count and lifting them puts them back; removals take them away.
  for (int i = 0; i < 10; ++i) {
    // The same player may be drawn twice, so setBanned must also answer true when the ban is
    // already in place.
    int64_t p = players[random() % players.size()];
    ASSERT_TRUE(store->setBanned(p, true));
    model.banned[p] = true;
  }
  check();
  for (int i = 0; i < 10; ++i) {
    int64_t p = players[random() % players.size()];
    ASSERT_TRUE(store->setBanned(p, false));
    model.banned[p] = false;
    int64_t q = players[random() % players.size()];
    std::optional<int64_t> season;
    // Odd rounds clear only the first season and even rounds clear both, so removal is tested with
    // and without a season.
    if (i % 2) season = seasons[0];
    int64_t expected = 0;
    // Erasing returns the next iterator, so the loop steps forward by itself only when it keeps a
    // row. Rows of banned players count too, and a player with none left gives an expected 0.
    for (auto it = model.rows.begin(); it != model.rows.end();)
      if (std::get<2>(it->first) == q && (!season || std::get<1>(it->first) == *season)) {
        it = model.rows.erase(it);
        ++expected;
      } else {
        ++it;
      }
    ASSERT_EQ(store->removeScores(q, season), expected);
  }
  check();
  // A banned player's submissions store nothing.
  int64_t banned = players[0];
  ASSERT_TRUE(store->setBanned(banned, true));
  model.banned[banned] = true;
  EXPECT_FALSE(store->submit(Board::Main, banned, "P", 5, seasons[0], moment++).has_value());
  check();
  // Pruning takes the seasons that began before the given start, on both boards, banned players'
  // rows included, and returns how many rows went. The model still holds those rows afterwards, so
  // check() must not be called again from here on.
  EXPECT_EQ(store->prune(seasons[1]),
            int64_t(std::count_if(model.rows.begin(), model.rows.end(),
                                  [&](auto& r) { return std::get<1>(r.first) == seasons[0]; })));
  EXPECT_TRUE(store->table(Board::Main, seasons[0], 10, -1).empty());
  EXPECT_EQ(store->figures().seasons, 1);
  EXPECT_FALSE(store->setBanned(12345, true));  // nobody
}

TEST_P(StoreOnEngine, TwoConnectionsOfOneServerAgreeOnTheKeyAndTheDatabase) {
  // Both stores are open at once. The key and the id have to come from the database itself; if
  // they were made at each open, the second store would differ.
  auto again = openStore(db);
  EXPECT_EQ(again->publicKey(), store->publicKey());
  EXPECT_EQ(again->databaseId(), store->databaseId());
  EXPECT_EQ(store->publicKey().size(), 64u);
  EXPECT_TRUE(store->healthy());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreOnEngine,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// A database restarted under the pool: the next submission and fetch find every pooled
// connection broken, and are answered on fresh ones.
TEST(PostgresStore, AStaleConnectionIsMadeAnewAndTheStatementRunsOnce) {
  if (!cluster().unavailable().empty())
    GTEST_SKIP() << "PostgreSQL cannot run here: " << cluster().unavailable();
  StoreOptions options;
  options.pool = 2;
  auto store = openStore(cluster().newDatabase(), options);
  int64_t id = *store->submit(Board::Main, std::nullopt, "Lince", 100, 1798243200, 1);
  ASSERT_TRUE(cluster().restart());
  // A known id is answered with 0 rather than an id, so 0 here means the score was taken for the
  // existing player.
  EXPECT_EQ(store->submit(Board::Main, id, "Lince", 200, 1798243200, 2), 0);
  auto rows = store->table(Board::Main, 1798243200, 10, id);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].score, 200);
  EXPECT_EQ(store->figures().players, 1);  // the submission ran once
}

class SqliteFiles : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (dir.path() / name).string(); }
  // Options for a store that keeps its mark beside scores.sqlite. Tests pass them whenever a
  // missing or swapped database has to be noticed.
  StoreOptions marked() const {
    StoreOptions o;
    o.markFile = path("scores.sqlite.mark");
    return o;
  }
  TempDir dir;
};

TEST_F(SqliteFiles, TheMarkRefusesAGoneOrAnotherDatabaseUntilItIsRemoved) {
  const std::string db = "sqlite:" + path("scores.sqlite");
  std::string id;
  {
    auto store = openStore(db, marked());
    store->submit(Board::Main, std::nullopt, "Lince", 100, 1798243200, 1);
    id = store->databaseId();
  }
  EXPECT_NO_THROW(openStore(db, marked()));  // the same one again
  // The store above is closed by the end of its block, so SQLite has brought its log into the main
  // file and kept.sqlite alone holds the data.
  fs::rename(path("scores.sqlite"), path("kept.sqlite"));
  // remove returns false for a path that is not there, so these two lines hold whether or not
  // closing already cleared the files.
  fs::remove(path("scores.sqlite-wal"));
  fs::remove(path("scores.sqlite-shm"));
  // A try block instead of EXPECT_THROW, so that the message can be read: being gone and being
  // another database must be told apart.
  try {
    openStore(db, marked());
    ADD_FAILURE() << "a gone database was made anew";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("is gone"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(path("scores.sqlite")));
  // The temporary store closes at the end of this statement, which leaves other.sqlite complete
  // for the copy on the next line.
  openStore("sqlite:" + path("other.sqlite"));
  fs::copy_file(path("other.sqlite"), path("scores.sqlite"));
  try {
    openStore(db, marked());
    ADD_FAILURE() << "another database was taken for the one that handed out the ids";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("not the one"), std::string::npos) << e.what();
  }
  // The database put back is taken again.
  fs::remove(path("scores.sqlite"));
  fs::rename(path("kept.sqlite"), path("scores.sqlite"));
  EXPECT_EQ(openStore(db, marked())->databaseId(), id);
  // Without the mark, the operator may start anew.
  fs::remove(path("scores.sqlite"));
  // Both files have to go. With the mark left in place, the open below would refuse just as the
  // first one did.
  fs::remove(path("scores.sqlite.mark"));
  EXPECT_NO_THROW(openStore(db, marked()));
}

TEST_F(SqliteFiles, ADatabaseDeletedUnderTheServerIsUnhealthyAndNeverMadeAnew) {
  auto store = openStore("sqlite:" + path("scores.sqlite"), marked());
  ScoreService service(*store, "Srv7Test42", 7);
  EXPECT_TRUE(service.healthy());
  // On POSIX systems a deleted file lives on for whoever has it open, so statements could go on
  // succeeding on a file nobody can reach. The store has to look at the path to notice.
  fs::remove(path("scores.sqlite"));
  EXPECT_FALSE(service.healthy());
  Answer a = service.handle(protocol::kSubmit, "application/x-www-form-urlencoded",
                            "NombreUsuario=T3Nv&puntaje=5&secret_key=Srv7Test42");
  EXPECT_EQ(a.status, 503);
  EXPECT_EQ(a.text, "0_");
  // The answer is not looked at here. The call is made for its effects: it must not bring the file
  // back, and it adds the second store error. One for the submission and one for this fetch make
  // 2, so the failed health check adds none.
  service.handle(protocol::kFetch, "application/x-www-form-urlencoded",
                 "id=-1&no_lines=10&secret_key=Srv7Test42");
  EXPECT_FALSE(fs::exists(path("scores.sqlite")));
  EXPECT_NE(service.metricsText().find("tronkel_store_errors_total 2"), std::string::npos)
      << service.metricsText();
}

TEST_F(SqliteFiles, AnOlderDatabaseLosesTheCountsNobodyReadsAndKeepsItsRanks) {
  const std::string file = path("scores.sqlite");
  const int64_t season = 1798243200;
  std::vector<int64_t> ids;
  {
    auto store = openStore("sqlite:" + file);
    // 0, 16, 256 and 4096 have zeros as their low hexadecimal digits, so they fall in the lowest
    // bucket of a parent at one level or more. The size of ids is the submission moment, so the
    // first 70000 comes before the second.
    for (int64_t score : {0, 16, 256, 300, 4096, 70000, 70000, 5})
      ids.push_back(
          *store->submit(Board::Main, std::nullopt, "P", score, season, int64_t(ids.size())));
  }
  // As the version before kept them: a count for every bucket, the lowest of each parent too.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
  // Eight levels of four bits each. 300 falls in buckets 300, 18, 1 and then 0, whose low digits
  // are 12, 2, 1 and 0, so this loop adds counts for it only from level 3 up. A bucket with low
  // digit 0 is never above a sibling, so counting the rows ahead has no use for it.
  for (int level = 0; level < 8; ++level) {
    std::string b = "(score >> " + std::to_string(4 * level) + ")";
    std::string sql =
        "INSERT INTO rank_counts (board, season, level, bucket, n) SELECT board, "
        "season, " +
        std::to_string(level) + ", " + b + ", COUNT(*) FROM scores WHERE (" + b +
        " & 15) = 0 GROUP BY board, season, " + b;
    ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // Setting the version back makes the next open take the file for an older one and upgrade it.
  // The handle is closed before that, so it cannot hold up the upgrade.
  ASSERT_EQ(sqlite3_exec(handle, "UPDATE schema_version SET version = 3 WHERE version = 4", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  auto store = openStore("sqlite:" + file);
  ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Reads both results in one row: how many of the unneeded counts are left, which must be none,
  // and the version, which must be 4 again.
  ASSERT_EQ(sqlite3_prepare_v2(handle,
                               "SELECT (SELECT COUNT(*) FROM rank_counts WHERE (bucket & 15) = 0), "
                               "(SELECT MAX(version) FROM schema_version)",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  EXPECT_EQ(sqlite3_column_int(st, 1), 4);
  sqlite3_finalize(st);
  sqlite3_close(handle);
  // 70000 twice, then 4096, 300, 256, 16, 5, 0.
  const int64_t expected[] = {8, 6, 5, 4, 3, 1, 2, 7};
  for (size_t i = 0; i < ids.size(); ++i) {
    auto rows = store->table(Board::Main, season, 1, ids[i]);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().rank, expected[i]) << "player " << i;
  }
}

TEST_F(SqliteFiles, TablesThatAreNotOursAreLeftAlone) {
  {
    auto store = openStore("sqlite:" + path("mine.sqlite"));
    store->submit(Board::Main, std::nullopt, "Lince", 100, 1798243200, 1);
  }
  // Someone else's file: a table of another program.
  std::string other = path("notes.sqlite");
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &handle), SQLITE_OK);
  // A valid SQLite file with one foreign table. The open has to refuse it by what it contains,
  // since the file exists and can be read.
  ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE notes (t TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  try {
    openStore("sqlite:" + other);
    ADD_FAILURE() << "another program's database was taken";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("not tronkel-server's"), std::string::npos) << e.what();
  }
}

TEST_F(SqliteFiles, TheMetricsCountPlayersAndSeasons) {
  auto store = openStore("sqlite:" + path("scores.sqlite"));
  store->submit(Board::Main, std::nullopt, "A", 1, 1798243200, 1);
  store->submit(Board::Hidden, std::nullopt, "B", 2, 1798243200, 2);
  store->submit(Board::Main, std::nullopt, "C", 3, 1798848000, 3);
  ScoreService service(*store, "Srv7Test42", 7);
  std::string text = service.metricsText();
  // The line breaks on both sides match the whole line, so a value such as 30 would not pass for
  // 3. The three players are spread over two boards and two seasons, and both figures count across
  // the boards.
  EXPECT_NE(text.find("\ntronkel_players 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntronkel_seasons 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# TYPE tronkel_players gauge"), std::string::npos) << text;
}

// The operator's commands, run as an operator would, on a database a server could be using.
class OperatorCommands : public ::testing::Test {
 protected:
  // Seeds two players on the main board this season, a row for one of them last season, and one
  // player on the hidden board. The store is local, so it is closed before a test starts the
  // program on the same file. The name with quotes and a comma is there for the export formats.
  OperatorCommands() {
    db = "sqlite:" + (dir.path() / "scores.sqlite").string();
    auto store = openStore(db);
    lince = *store->submit(Board::Main, std::nullopt, "Lince", 1200, season, 1);
    oso = *store->submit(Board::Main, std::nullopt, "Ana \"la\" Osa,", 900, season, 2);
    store->submit(Board::Main, oso, "Ana \"la\" Osa,", 800, lastSeason, 3);
    store->submit(Board::Hidden, std::nullopt, "Vicuña", 77, season, 4);
  }
  // The arguments travel as one string, so a name with a space needs its own quotes, as in 'Lince
  // Rojo'. The database option goes last, after the command and its arguments.
  CommandRun run(const std::string& args) {
    return runCommand(TRONKEL_SERVER_BINARY, args + " --db " + db, dir);
  }
  // Opens the database afresh on each call, so it shows what another process has written. It
  // covers the main board only.
  std::vector<TableRow> rows(int64_t in) { return openStore(db)->table(Board::Main, in, 100, -1); }
  TempDir dir;
  std::string db;
  // Taken from the clock because commands given without a season work on the current one. It must
  // stay declared above lastSeason, which is computed from it.
  const int64_t season = SeasonCalendar(7).startOf(std::time(nullptr));
  const int64_t lastSeason = season - 7 * 86400;
  int64_t lince = 0, oso = 0;
};

TEST_F(OperatorCommands, TableAndExportListEveryRow) {
  CommandRun t = run("table");
  ASSERT_EQ(t.exitCode, 0) << t.err;
  EXPECT_NE(t.out.find(std::to_string(lince)), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("Lince"), std::string::npos) << t.out;
  EXPECT_EQ(t.out.find("Vicuña"), std::string::npos) << t.out;  // the hidden table's
  EXPECT_NE(run("table --hidden").out.find("Vicuña"), std::string::npos);

  CommandRun csv = run("export --format csv");
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // In CSV a quote inside a quoted field is doubled and a comma needs no escape, so the second
  // name becomes "Ana ""la"" Osa,". Last season's 800 must not appear.
  EXPECT_EQ(csv.out, "rank,id,name,score\n1," + std::to_string(lince) + ",\"Lince\",1200\n2," +
                         std::to_string(oso) + ",\"Ana \"\"la\"\" Osa,\",900\n");
  // One day past the start, so the option has to accept a date inside a season and find the season
  // around it.
  CommandRun json = run("export --format json --season " + utcDate(lastSeason + 86400));
  ASSERT_EQ(json.exitCode, 0) << json.err;
  nlohmann::json j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["id"], oso);
  EXPECT_EQ(j[0]["score"], 800);
  EXPECT_EQ(j[0]["name"], "Ana \"la\" Osa,");
}

TEST_F(OperatorCommands, BanRenameRemoveAndPruneChangeWhatTheTablesShow) {
  ASSERT_EQ(run("ban " + std::to_string(lince)).exitCode, 0);
  {
    auto store = openStore(db);
    ScoreService service(*store, "Srv7Test42", 7);
    // 5000 would beat the stored 1200, so the 1200 found after the ban is lifted shows that this
    // submission left no trace.
    Answer a = service.handle(
        protocol::kSubmit, "application/x-www-form-urlencoded",
        "id=" + std::to_string(lince) + "&NombreUsuario=T3Nv&puntaje=5000&secret_key=Srv7Test42");
    EXPECT_EQ(a.text, "0_");
  }
  ASSERT_EQ(rows(season).size(), 1u);
  EXPECT_EQ(rows(season)[0].id, oso);
  ASSERT_EQ(run("unban " + std::to_string(lince)).exitCode, 0);
  ASSERT_EQ(rows(season).size(), 2u);
  EXPECT_EQ(rows(season)[0].score, 1200);  // the ban changed nothing kept

  ASSERT_EQ(run("rename " + std::to_string(lince) + " 'Lince Rojo'").exitCode, 0);
  EXPECT_EQ(rows(season)[0].name, "Lince Rojo");
  // Exit code 2 stands for an argument that is refused, here a name of 16 letters. Exit code 1
  // stands for a well-formed command about a player who does not exist.
  EXPECT_EQ(run("rename " + std::to_string(lince) + " abcdefghijklmnop").exitCode, 2);
  EXPECT_EQ(run("rename 12345 Nadie").exitCode, 1);
  EXPECT_EQ(run("ban 12345").exitCode, 1);

  // One season, then every season.
  ASSERT_EQ(run("remove " + std::to_string(oso) + " --season " + utcDate(lastSeason)).exitCode, 0);
  EXPECT_TRUE(rows(lastSeason).empty());
  EXPECT_EQ(rows(season).size(), 2u);
  ASSERT_EQ(run("remove " + std::to_string(oso)).exitCode, 0);
  EXPECT_EQ(rows(season).size(), 1u);

  // Seventy days are ten whole seasons, so this moment is again a season start. It lies 77 to 84
  // days back, well past the 30 days of the settings, and it is the only row that old, hence the 1
  // in the output.
  openStore(db)->submit(Board::Main, lince, "Lince", 10, lastSeason - 70 * 86400, 9);
  std::string settings = writeFile(dir, "prune.json", "{\"prune_after_days\": 30}");
  CommandRun p = run("prune --settings " + settings);
  ASSERT_EQ(p.exitCode, 0) << p.err;
  EXPECT_NE(p.out.find("removed 1 rows"), std::string::npos) << p.out;
  EXPECT_EQ(rows(season).size(), 1u);
}

TEST_F(OperatorCommands, ABackupIsAWholeDatabaseThatRestores) {
  std::string copy = (dir.path() / "copy.sqlite").string();
  CommandRun b = run("backup " + copy);
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(run("backup " + copy).exitCode, 2);  // never over a file
  // Lost, then put back from the copy: the server takes it as the same database.
  std::string live = (dir.path() / "scores.sqlite").string();
  StoreOptions marked;
  marked.markFile = live + ".mark";
  // This open leaves the mark. The backup was taken before the mark existed, so the copy is
  // accepted later only because it carries the same database id inside it.
  std::string id = openStore(db, marked)->databaseId();
  fs::remove(live);
  fs::remove(live + "-wal");
  fs::remove(live + "-shm");
  EXPECT_THROW(openStore(db, marked), StoreError);
  fs::copy_file(copy, live);
  auto restored = openStore(db, marked);
  EXPECT_EQ(restored->databaseId(), id);
  auto table = restored->table(Board::Main, season, 10, -1);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].id, lince);
}

TEST_F(OperatorCommands, MistakesAreOneLineAndMakeNothing) {
  struct Case {
    std::string args;
  };
  // An unknown command, missing or malformed arguments, a thirteenth month, an unknown format and
  // a limit below one. The valid database option is added by run(), so the fault lies in these
  // words alone.
  const Case cases[] = {{"frobnicate"},
                        {"ban"},
                        {"ban x"},
                        {"rename 1"},
                        {"table --season 2026-13-01"},
                        {"export --format xml"},
                        {"table --limit 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CommandRun r = run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // A typo in the address makes no folder and no database.
  TempDir other;
  std::string missing = (other.path() / "typo" / "x.sqlite").string();
  // Goes to the program directly, because run() would add the fixture's own database.
  CommandRun r = runCommand(TRONKEL_SERVER_BINARY, "--seasons --db sqlite:" + missing, other);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(other.path() / "typo"));
}

// What start-up refuses, each with one line and exit code 2: a database it cannot write, one
// that is gone while its mark remains.
TEST_F(OperatorCommands, TheServerRefusesADatabaseItCannotWriteOrThatIsGone) {
  std::string cert = (dir.path() / "c").string();
  ASSERT_EQ(runCommand(TRONKEL_SERVER_BINARY, "--make-cert " + cert, dir).exitCode, 0);
  // Writes s.json and returns its path. A second call reuses the same name, so the earlier
  // settings must no longer be needed by then. Port 0 lets the system choose a free port.
  auto settings = [&](const std::string& database) {
    return writeFile(dir, "s.json",
                     nlohmann::json{{"listen", "127.0.0.1:0"},
                                    {"cert_file", cert + "/cert.pem"},
                                    {"key_file", cert + "/key.pem"},
                                    {"server_secret", "Srv7Test42"},
                                    {"db", database}}
                         .dump());
  };
  // A folder the server's user may not write (root may write anywhere, so the server runs as
  // nobody then).
  fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  // A complete database is made while the folder is still open to writing, so that start-up fails
  // over writing and not over a missing file.
  openStore("sqlite:" + (locked / "scores.sqlite").string());
  // The user nobody must get through this folder and read the key and the settings. Otherwise the
  // server would stop at one of those, with the same exit code, before reaching the database.
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
  fs::permissions(cert + "/key.pem", fs::perms::others_read, fs::perm_options::add);
  // Without an option the call replaces the permissions, giving 0755 for the folder and 0644 for
  // the file: other users may read both and write neither.
  fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked / "scores.sqlite", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  std::string s = settings("sqlite:" + (locked / "scores.sqlite").string());
  fs::permissions(s, fs::perms::others_read, fs::perm_options::add);
  std::string program = ::geteuid() == 0
                            ? std::string("runuser -u nobody -- ") + TRONKEL_SERVER_BINARY
                            : std::string(TRONKEL_SERVER_BINARY);
  CommandRun r = runCommand(program, "--settings " + s, dir);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.find("listening"), std::string::npos) << r.err;

  // Gone, with its mark beside it.
  std::string live = (dir.path() / "scores.sqlite").string();
  StoreOptions marked;
  marked.markFile = live + ".mark";
  // Leaves the mark and closes at once. The settings written below name no mark file, so the
  // server has to find it by itself at the database's path with .mark added.
  openStore(db, marked);
  fs::remove(live);
  r = runCommand(TRONKEL_SERVER_BINARY, "--settings " + settings(db), dir);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("is gone"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(live));
}

}  // namespace
}  // namespace tronkel::test
