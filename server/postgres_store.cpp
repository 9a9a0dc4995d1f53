// SPDX-License-Identifier: MIT
#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <type_traits>
#include <vector>

#include "server/store_sql.h"

namespace tronkel::server {

namespace {

// A number only this server locks on, so that two processes starting together do not both
// create the tables.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7526476396406130028)";

std::string oneLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool ok() const {
    ExecStatusType s = PQresultStatus(r_);
    return r_ && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
  }
  int rows() const { return PQntuples(r_); }
  std::string text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), size_t(PQgetlength(r_, row, col)));
  }
  int64_t integer(int row, int col) const {
    int64_t v = 0;
    const char* s = PQgetvalue(r_, row, col);
    std::from_chars(s, s + PQgetlength(r_, row, col), v);
    return v;
  }

 private:
  PGresult* r_;
};

class Connection {
 public:
  Connection(const std::string& address, int connectTimeout) {
    std::string timeout = std::to_string(std::max(1, connectTimeout));
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {address.c_str(), timeout.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = oneLine(PQerrorMessage(conn_));
      PQfinish(conn_);
      throw StoreError("cannot reach the PostgreSQL database: " + why);
    }
    // The server's own failures are reported by it, one line each; notices are not.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    exec("SET client_min_messages = error");
    // The statements are few and their plans do not depend on the values: planning each run
    // anew would cost more than running it.
    exec("SET plan_cache_mode = force_generic_plan");
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql) {
    if (sql == "COMMIT") commitSent_ = true;
    checked(Result(PQexec(conn_, sql.c_str())));
  }

  Result run(const sql::Statement& st) {
    std::vector<std::string> params;
    for (int64_t p : st.params) params.push_back(std::to_string(p));
    return run(st.sql, params);
  }

  // Runs a statement, prepared once per connection, with its parameters as text.
  Result run(const char* sql, const std::vector<std::string>& params) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
      std::string name = "s";
      name += std::to_string(prepared_.size());
      checked(Result(PQprepare(conn_, name.c_str(), sql, 0, nullptr)));
      it = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return checked(Result(PQexecPrepared(conn_, it->second.c_str(), int(values.size()),
                                         values.data(), nullptr, nullptr, 0)));
  }

  bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  // Whether the transaction under way has asked for its commit: past that, whether it was made
  // cannot be known, so it is never run again.
  bool commitSent() const { return commitSent_; }
  void startAttempt() { commitSent_ = false; }
  void commitWillBeSent() { commitSent_ = true; }

  // A pooled connection whose server has gone (restarted, or dropped it while idle) has its
  // goodbye waiting to be read: found before use, it is made anew, and nothing runs on it.
  void checkIdle() {
    // An idle connection is told nothing by a live server, so anything to read means it is done.
    pollfd p{PQsocket(conn_), POLLIN, 0};
    if (p.fd < 0 || broken() || ::poll(&p, 1, 0) != 0) {
      PQreset(conn_);
      prepared_.clear();
    }
  }

  // After a lost connection: try once to get it back, with its statements prepared anew.
  void mend() {
    if (!broken()) return;
    PQreset(conn_);
    prepared_.clear();
  }

 private:
  Result checked(Result r) {
    if (!r.ok()) throw StoreError("database: " + oneLine(PQerrorMessage(conn_)));
    return r;
  }
  PGconn* conn_ = nullptr;
  std::map<const char*, std::string> prepared_;
  bool commitSent_ = false;
};

std::string num(int64_t v) { return std::to_string(v); }

class PostgresStore : public Store {
 public:
  PostgresStore(const std::string& address, const StoreOptions& options)
      : address_(address),
        pool_(size_t(std::max(1, options.pool))),
        connectTimeout_(options.connectTimeout) {
    auto c = std::make_unique<Connection>(address_, connectTimeout_);
    migrate(*c, options.create);
    databaseId_ = c->run(sql::kMetaGet, {"database_id"}).text(0, 0);
    publicKey_ = c->run(sql::kMetaGet, {"public_key"}).text(0, 0);
    idle_.push_back(std::move(c));
  }

  std::optional<int64_t> submit(Board board, std::optional<int64_t> id, const std::string& name,
                                int64_t score, int64_t season, int64_t atMicros) override {
    for (int tries = 0; tries < 16; ++tries) {
      int64_t answer = with(false, [&](Connection& c) {
        // One statement that is its own transaction: once sent, whether it was made cannot be
        // known if the connection breaks, so it is never sent twice.
        c.commitWillBeSent();
        return c
            .run(kSubmit, {num(int64_t(board)), num(id.value_or(-1)), name, num(score), num(season),
                           num(atMicros), num(randomId())})
            .integer(0, 0);
      });
      if (answer == -1) return std::nullopt;  // banned
      if (answer >= 0) return answer;
    }
    throw StoreError("no free id found");
  }

  std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) override {
    return with(true, [&](Connection& c) {
      // One statement, so one snapshot and one round trip: the top rows, then the asker's own.
      Result r =
          c.run(sql::topAndOwnRow(), {num(int64_t(board)), num(season), num(limit), num(askingId)});
      std::vector<TableRow> rows;
      for (int i = 0; i < r.rows(); ++i)
        sql::addTableRow(rows, limit, askingId, r.integer(i, 0) != 0,
                         {0, r.integer(i, 1), r.text(i, 2), r.integer(i, 3)}, r.integer(i, 4));
      return rows;
    });
  }

  std::optional<int64_t> lastSeason(int64_t id) override {
    return with(true, [&](Connection& c) -> std::optional<int64_t> {
      Result r = c.run(sql::kLastSeason, {num(id)});
      if (r.rows() != 1) return std::nullopt;
      return r.integer(0, 0);
    });
  }

  std::vector<SeasonWinner> winners(int64_t beforeSeason) override {
    return with(true, [&](Connection& c) {
      std::vector<SeasonWinner> out;
      Result r = c.run(sql::kWinners, {num(beforeSeason)});
      for (int i = 0; i < r.rows(); ++i)
        out.push_back({Board(r.integer(i, 0)), r.integer(i, 1), r.integer(i, 2), r.text(i, 3),
                       r.integer(i, 4), r.integer(i, 5)});
      return out;
    });
  }

  StoreFigures figures() override {
    return with(true, [&](Connection& c) {
      Result r = c.run(sql::kFigures, {});
      return StoreFigures{r.integer(0, 0), r.integer(0, 1)};
    });
  }

  int64_t removeScores(int64_t id, std::optional<int64_t> season) override {
    return with(false, [&](Connection& c) {
      c.exec("BEGIN");
      Result found = c.run(kFindPlayerLocked, {num(id)});
      int64_t removed = 0;
      if (found.rows() == 1) {
        bool banned = found.integer(0, 0) != 0;
        Result rows = season ? c.run(sql::kPlayerScoresIn, {num(id), num(*season)})
                             : c.run(sql::kPlayerScores, {num(id)});
        for (int i = 0; i < rows.rows(); ++i, ++removed)
          if (!banned)
            change(c, sql::countRow(Board(rows.integer(i, 0)), rows.integer(i, 1),
                                    rows.integer(i, 2), false));
        if (season)
          c.run(sql::kDeleteScoresIn, {num(id), num(*season)});
        else
          c.run(sql::kDeleteScores, {num(id)});
      }
      c.exec("COMMIT");
      return removed;
    });
  }

  bool setBanned(int64_t id, bool banned) override {
    return with(false, [&](Connection& c) {
      c.exec("BEGIN");
      Result found = c.run(kFindPlayerLocked, {num(id)});
      bool known = found.rows() == 1;
      if (known && (found.integer(0, 0) != 0) != banned) {
        // A banned player's rows stay, out of every count, so that lifting the ban brings them
        // back.
        Result rows = c.run(sql::kPlayerScores, {num(id)});
        for (int i = 0; i < rows.rows(); ++i)
          change(c, sql::countRow(Board(rows.integer(i, 0)), rows.integer(i, 1), rows.integer(i, 2),
                                  !banned));
        c.run(sql::kSetBanned, {num(banned), num(id)});
        c.run(sql::kHideScores, {num(banned), num(id)});
      }
      c.exec("COMMIT");
      return known;
    });
  }

  bool rename(int64_t id, const std::string& name) override {
    return with(false, [&](Connection& c) {
      c.exec("BEGIN");
      bool known = c.run(kRenameReturning, {name, num(id)}).rows() == 1;
      c.exec("COMMIT");
      return known;
    });
  }

  int64_t prune(int64_t beforeSeason) override {
    return with(false, [&](Connection& c) {
      c.exec("BEGIN");
      int64_t rows = c.run(sql::kCountPruned, {num(beforeSeason)}).integer(0, 0);
      c.run(sql::kPruneScores, {num(beforeSeason)});
      c.run(sql::kPruneCounts, {num(beforeSeason)});
      c.exec("COMMIT");
      return rows;
    });
  }

  void backup(const std::string&) override {
    throw StoreError("a PostgreSQL database is backed up with pg_dump (see the README)");
  }

 private:
  static constexpr const char* kSubmit = "SELECT tronkel_submit($1, $2, $3, $4, $5, $6, $7)";
  static constexpr const char* kFindPlayerLocked =
      "SELECT banned FROM players WHERE id = $1 FOR UPDATE";
  static constexpr const char* kRenameReturning =
      "UPDATE players SET name = $1 WHERE id = $2 RETURNING id";

  static void change(Connection& c, const std::optional<sql::Statement>& st) {
    if (st) c.run(*st);
  }

  static void migrate(Connection& c, bool create) {
    c.exec("BEGIN");
    c.exec(kSchemaLock);
    int64_t ours = c.run(
                        "SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND "
                        "tablename IN ('players', 'scores', 'schema_version')",
                        {})
                       .integer(0, 0);
    if (ours == 0 && !create) throw StoreError("the database holds no tronkel-server tables");
    c.exec(sql::kSchemaVersionTable);
    int64_t at = c.run(sql::kSchemaVersion, {}).integer(0, 0);
    if (at > sql::latestVersion())
      throw StoreError("the database was made by a newer tronkel-server (schema " +
                       std::to_string(at) + ")");
    for (const sql::Migration& m : sql::migrations(sql::Engine::Postgres)) {
      if (m.version <= at) continue;
      for (const std::string& s : m.statements) c.exec(s);
      c.run(sql::kSetSchemaVersion, {num(m.version)});
    }
    c.run(sql::kTables, {});
    c.run(sql::kMetaAdd, {"database_id", randomHex(16)});
    c.run(sql::kMetaAdd, {"public_key", randomHex(32)});
    c.exec("COMMIT");
  }

  // Runs f on a pooled connection. A read that fails runs once more; a change runs once more
  // only when its connection broke before it asked for its commit (a database restarted under a
  // pooled connection), on that connection made anew.
  template <class F>
  std::invoke_result_t<F, Connection&> with(bool again, F f) {
    std::unique_ptr<Connection> c = take();
    for (int attempt = 0;; ++attempt) {
      c->startAttempt();
      try {
        auto r = f(*c);
        give(std::move(c));
        return r;
      } catch (const StoreError&) {
        bool broken = c->broken(), committing = c->commitSent();
        if (broken) {
          c->mend();
        } else {
          try {
            c->exec("ROLLBACK");
          } catch (const StoreError&) {
            c->mend();
          }
        }
        if (attempt == 1 || !(again || (broken && !committing))) {
          give(std::move(c));
          throw;
        }
      }
    }
  }

  std::unique_ptr<Connection> take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < pool_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      lock.unlock();
      c->checkIdle();
      return c;
    }
    ++open_;
    lock.unlock();
    try {
      return std::make_unique<Connection>(address_, connectTimeout_);
    } catch (...) {
      std::lock_guard again(mutex_);
      --open_;
      freed_.notify_one();
      throw;
    }
  }

  void give(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    freed_.notify_one();
  }

  std::string address_;
  size_t pool_;
  int connectTimeout_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t open_ = 1;  // the first connection, made by the constructor
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& address, const StoreOptions& options) {
  return std::make_unique<PostgresStore>(address, options);
}

}  // namespace tronkel::server
