// SPDX-License-Identifier: MIT
#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <type_traits>
#include <vector>

#include "server/store_sql.h"

namespace tronkel::server {

namespace {

constexpr size_t kConnections = 16;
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
  explicit Connection(const std::string& address) {
    conn_ = PQconnectdb(address.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = oneLine(PQerrorMessage(conn_));
      PQfinish(conn_);
      throw StoreError("cannot reach the PostgreSQL database: " + why);
    }
    // The server's own failures are reported by it, one line each; notices are not.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    exec("SET client_min_messages = error");
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql) { checked(Result(PQexec(conn_, sql.c_str()))); }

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

  // After a lost connection: try once to get it back, with its statements prepared anew.
  void mend() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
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
};

std::string num(int64_t v) { return std::to_string(v); }

class PostgresStore : public Store {
 public:
  explicit PostgresStore(const std::string& address) : address_(address) {
    auto c = std::make_unique<Connection>(address_);
    migrate(*c);
    idle_.push_back(std::move(c));
  }

  int64_t submit(Board board, std::optional<int64_t> id, const std::string& name, int64_t score,
                 int64_t season, int64_t atMicros) override {
    // Not run again after a failure: a commit whose answer was lost may have been made.
    return with(false, [&](Connection& c) {
      c.exec("BEGIN");
      int64_t player = 0, created = 0;
      if (id && c.run(sql::kFindPlayer, {num(*id)}).rows() == 1) player = *id;
      if (player != 0) {
        c.run(sql::kUpdatePlayer, {name, num(season), num(player)});
      } else {
        player = created = c.run(sql::kNewPlayer, {name, num(season)}).integer(0, 0);
        if (player <= 0 || player >= kIdLimit) throw StoreError("no ids left below 2^53");
      }
      c.run(sql::kKeepScore,
            {num(int64_t(board)), num(season), num(player), num(score), num(atMicros)});
      c.exec("COMMIT");
      return created;
    });
  }

  std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) override {
    return with(true, [&](Connection& c) {
      // One snapshot for both queries, so the appended row's rank fits the top rows.
      c.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      std::vector<TableRow> rows;
      bool asked = false;
      Result top = c.run(sql::kTop, {num(int64_t(board)), num(season), num(limit)});
      for (int i = 0; i < top.rows(); ++i) {
        rows.push_back({i + 1, top.integer(i, 0), top.text(i, 1), top.integer(i, 2)});
        asked = asked || rows.back().id == askingId;
      }
      if (!asked && askingId > 0 && int(rows.size()) == limit) {
        Result own = c.run(sql::kOwnRow, {num(int64_t(board)), num(season), num(askingId)});
        if (own.rows() == 1)
          rows.push_back(
              {own.integer(0, 3) + 1, own.integer(0, 0), own.text(0, 1), own.integer(0, 2)});
      }
      c.exec("COMMIT");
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

 private:
  static void migrate(Connection& c) {
    c.exec("BEGIN");
    c.exec(kSchemaLock);
    c.exec(sql::kSchemaVersionTable);
    int64_t at = c.run(sql::kSchemaVersion, {}).integer(0, 0);
    for (const sql::Migration& m : sql::migrations(sql::Engine::Postgres)) {
      if (m.version <= at) continue;
      for (const std::string& s : m.statements) c.exec(s);
      c.run(sql::kSetSchemaVersion, {num(m.version)});
    }
    c.exec("COMMIT");
  }

  // Runs f on a pooled connection; a read that fails on a lost connection runs once more.
  template <class F>
  std::invoke_result_t<F, Connection&> with(bool again, F f) {
    std::unique_ptr<Connection> c = take();
    for (int attempt = 0;; ++attempt) {
      try {
        auto r = f(*c);
        give(std::move(c));
        return r;
      } catch (const StoreError&) {
        try {
          c->exec("ROLLBACK");
        } catch (const StoreError&) {
          c->mend();
        }
        if (!again || attempt == 1) {
          give(std::move(c));
          throw;
        }
      }
    }
  }

  std::unique_ptr<Connection> take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < kConnections; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
    ++open_;
    lock.unlock();
    try {
      return std::make_unique<Connection>(address_);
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
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t open_ = 1;  // the first connection, made by the constructor
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& address) {
  return std::make_unique<PostgresStore>(address);
}

}  // namespace tronkel::server
