// SPDX-License-Identifier: MIT
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/store_sql.h"

namespace tronkel::server {

namespace {

class Connection {
 public:
  explicit Connection(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open the database " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // Switching a fresh file to WAL needs the file to itself, and SQLite answers "locked" at once
    // rather than waiting when another server is opening the same file: try again for a while.
    for (int tries = 0;; ++tries) {
      int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) break;
      if ((rc & 0xff) != SQLITE_BUSY || tries >= 500) fail();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exec("PRAGMA synchronous = FULL");
    exec("PRAGMA foreign_keys = ON");
  }
  ~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("database: " + why);
    }
  }

  // A prepared statement, kept for the connection's life and reset after each use.
  sqlite3_stmt* statement(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      fail();
    statements_[sql] = stmt;
    return stmt;
  }

  [[noreturn]] void fail() { throw StoreError(std::string("database: ") + sqlite3_errmsg(db_)); }
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// One run of a prepared statement: bind, step through the rows, reset on the way out.
class Query {
 public:
  Query(Connection& c, const char* sql) : c_(c), stmt_(c.statement(sql)) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query& bind(int64_t v) {
    check(sqlite3_bind_int64(stmt_, ++n_, v));
    return *this;
  }
  Query& bind(const std::string& v) {
    check(sqlite3_bind_text(stmt_, ++n_, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  bool next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) c_.fail();
    return false;
  }
  int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           size_t(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) c_.fail();
  }
  Connection& c_;
  sqlite3_stmt* stmt_;
  int n_ = 0;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  Transaction(Connection& c, const char* begin) : c_(c) { c_.exec(begin); }
  ~Transaction() {
    if (!done_) sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    c_.exec("COMMIT");
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path) {
    writer_ = std::make_unique<Connection>(path);
    migrate(*writer_);
  }

  // Submissions that arrive together share one commit, and so one sync of the file: the first
  // to find no commit under way makes it for everyone waiting, and nobody is answered before the
  // commit that holds their submission is on disk.
  int64_t submit(Board board, std::optional<int64_t> id, const std::string& name, int64_t score,
                 int64_t season, int64_t atMicros) override {
    Pending p{board, id, name, score, season, atMicros, 0, nullptr, false};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&p);
    while (!p.done) {
      if (committing_) {
        committed_.wait(lock);
        continue;
      }
      committing_ = true;
      std::vector<Pending*> batch;
      batch.swap(queue_);
      lock.unlock();
      commit(batch);
      lock.lock();
      for (Pending* b : batch) b->done = true;
      committing_ = false;
      committed_.notify_all();
    }
    if (p.error) std::rethrow_exception(p.error);
    return p.created;
  }

  std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) override {
    return read([&](Connection& c) {
      std::vector<TableRow> rows;
      bool asked = false;
      {
        Query top(c, sql::kTop);
        top.bind(int64_t(board)).bind(season).bind(int64_t(limit));
        while (top.next()) {
          rows.push_back({int64_t(rows.size()) + 1, top.integer(0), top.text(1), top.integer(2)});
          asked = asked || rows.back().id == askingId;
        }
      }
      if (!asked && askingId > 0 && int(rows.size()) == limit) {
        Query own(c, sql::kOwnRow);
        if (own.bind(int64_t(board)).bind(season).bind(askingId).next())
          rows.push_back({own.integer(3) + 1, own.integer(0), own.text(1), own.integer(2)});
      }
      return rows;
    });
  }

  std::optional<int64_t> lastSeason(int64_t id) override {
    return read([&](Connection& c) -> std::optional<int64_t> {
      Query q(c, sql::kLastSeason);
      if (!q.bind(id).next()) return std::nullopt;
      return q.integer(0);
    });
  }

  std::vector<SeasonWinner> winners(int64_t beforeSeason) override {
    return read([&](Connection& c) {
      std::vector<SeasonWinner> out;
      Query q(c, sql::kWinners);
      q.bind(beforeSeason);
      while (q.next())
        out.push_back({Board(q.integer(0)), q.integer(1), q.integer(2), q.text(3), q.integer(4),
                       q.integer(5)});
      return out;
    });
  }

 private:
  struct Pending {
    Board board;
    std::optional<int64_t> id;
    std::string name;
    int64_t score, season, atMicros;
    int64_t created = 0;
    std::exception_ptr error;
    bool done = false;
  };

  // One transaction for the batch, each submission in a savepoint of its own, so that one that
  // fails takes only itself back.
  void commit(const std::vector<Pending*>& batch) {
    Connection& c = *writer_;
    try {
      Transaction t(c, "BEGIN IMMEDIATE");
      for (Pending* p : batch) {
        c.exec("SAVEPOINT one");
        try {
          p->created = store(c, *p);
          c.exec("RELEASE one");
        } catch (const StoreError&) {
          p->error = std::current_exception();
          p->created = 0;
          sqlite3_exec(c.handle(), "ROLLBACK TO one; RELEASE one", nullptr, nullptr, nullptr);
        }
      }
      t.commit();
    } catch (const StoreError&) {
      for (Pending* p : batch) p->error = std::current_exception();
    }
  }

  static int64_t store(Connection& c, const Pending& s) {
    int64_t player = 0, created = 0;
    if (s.id) {
      Query find(c, sql::kFindPlayer);
      if (find.bind(*s.id).next()) player = *s.id;
    }
    if (player != 0) {
      Query(c, sql::kUpdatePlayer).bind(s.name).bind(s.season).bind(player).next();
    } else {
      Query add(c, sql::kNewPlayer);
      if (!add.bind(s.name).bind(s.season).next()) c.fail();
      player = created = add.integer(0);
      if (player <= 0 || player >= kIdLimit) throw StoreError("no ids left below 2^53");
    }
    Query(c, sql::kKeepScore)
        .bind(int64_t(s.board))
        .bind(s.season)
        .bind(player)
        .bind(s.score)
        .bind(s.atMicros)
        .next();
    return created;
  }

  static void migrate(Connection& c) {
    c.exec(sql::kSchemaVersionTable);
    Transaction t(c, "BEGIN IMMEDIATE");
    int64_t at = 0;
    {
      Query v(c, sql::kSchemaVersion);
      if (v.next()) at = v.integer(0);
    }
    for (const sql::Migration& m : sql::migrations(sql::Engine::Sqlite)) {
      if (m.version <= at) continue;
      for (const std::string& s : m.statements) c.exec(s);
      Query(c, sql::kSetSchemaVersion).bind(int64_t(m.version)).next();
    }
    t.commit();
  }

  // Runs a read on a connection of its own, all its queries seeing one moment of the file.
  template <class F>
  std::invoke_result_t<F, Connection&> read(F f) {
    std::unique_ptr<Connection> c;
    {
      std::lock_guard lock(poolMutex_);
      if (!readers_.empty()) {
        c = std::move(readers_.back());
        readers_.pop_back();
      }
    }
    if (!c) c = std::make_unique<Connection>(path_);
    auto result = [&] {
      Transaction t(*c, "BEGIN");
      auto r = f(*c);
      t.commit();
      return r;
    }();
    std::lock_guard lock(poolMutex_);
    readers_.push_back(std::move(c));
    return result;
  }

  std::string path_;
  std::unique_ptr<Connection> writer_;  // used by the one committing only
  std::mutex queueMutex_;
  std::condition_variable committed_;
  std::vector<Pending*> queue_;
  bool committing_ = false;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace tronkel::server
