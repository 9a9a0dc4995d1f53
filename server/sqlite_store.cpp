// SPDX-License-Identifier: MIT
#include "server/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/store_sql.h"

namespace tronkel::server {

namespace {

// Pages of the file each connection keeps in memory, in KiB: the file itself stays on disk.
constexpr int kCacheKiB = 4096;

// Owns one SQLite handle and the statements prepared on it. SQLITE_OPEN_NOMUTEX leaves out
// SQLite's own lock on the handle, so two threads must not use a Connection at once: the writer is
// reached under writerMutex_, and a reader belongs to whoever took it from the pool.
class Connection {
 public:
  Connection(const std::string& path, bool create) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails. The handle carries the better
      // message and still has to be closed; without one, the result code alone gives the text.
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open the database " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
      // Switching a fresh file to WAL needs the file to itself, and SQLite answers "locked" at
      // once rather than waiting when another server is opening the same file: try again for a
      // while.
      for (int tries = 0;; ++tries) {
        int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        // Extended result codes are on, so the low byte is compared to catch every variant of
        // "busy". With 10 ms between tries, 500 retries come to at least 5 seconds before giving
        // up.
        if ((rc & 0xff) != SQLITE_BUSY || tries >= 500) fail();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // In write-ahead mode FULL syncs the log at each commit; NORMAL would let a power cut take
      // back submissions already answered.
      exec("PRAGMA synchronous = FULL");
      exec("PRAGMA foreign_keys = ON");
      // A negative cache_size is in KiB and a positive one in pages, so -4096 means 4 MiB whatever
      // the page size.
      exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
    } catch (const StoreError&) {
      // The destructor does not run when a constructor throws, so the handle is closed here. No
      // statement has been prepared yet, so there is nothing to finalize.
      sqlite3_close(db_);
      throw;
    }
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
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
    // The map compares the pointers, not the text. A caller must pass a string that stays at the
    // same address, unchanged, for the connection's life, such as a literal or a constant; a
    // temporary buffer could later match a statement prepared for other text.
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
  // The statement is shared through the connection's cache, so two live Query objects with the
  // same SQL on one connection would disturb each other's row and bindings. Inner blocks in the
  // store's methods end a Query before the next step for this reason too.
  Query(Connection& c, const char* sql) : c_(c), stmt_(c.statement(sql)) {}
  Query(Connection& c, const sql::Statement& st) : Query(c, st.sql) {
    for (int64_t p : st.params) bind(p);
  }
  ~Query() {
    // The reset ends the statement's hold on its read and makes it ready for the next run. Its
    // result is ignored because it repeats an error that next() has already thrown. A reset keeps
    // the bound values, so they are cleared separately.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query& bind(int64_t v) {
    // Parameters are numbered from 1 in the order of the bind calls, so that order must match $1,
    // $2 and so on in the SQL.
    check(sqlite3_bind_int64(stmt_, ++n_, v));
    return *this;
  }
  Query& bind(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound and
    // destroyed before the statement runs.
    check(sqlite3_bind_text(stmt_, ++n_, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // For a statement that returns no rows, one call runs it to its end and answers false; that is
  // how the inserts, updates and deletes here are carried out.
  bool next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) c_.fail();
    return false;
  }
  int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) {
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count. NULL becomes an empty string.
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
    // Also reached when COMMIT itself failed, since done_ is set after it. The result is ignored:
    // a destructor must not throw, and SQLite may have rolled back by itself already.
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

// Which file a path names now: a database deleted or replaced under a running server shows.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Device and inode together identify a file. stat follows symbolic links, so this is the file that
// an open of the path would reach now.
std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::string metaValue(Connection& c, const char* name) {
  Query q(c, sql::kMetaGet);
  if (!q.bind(std::string(name)).next()) throw StoreError("database: no " + std::string(name));
  return q.text(0);
}

class SqliteStore : public Store {
 public:
  SqliteStore(const std::string& path, const StoreOptions& options) : path_(path) {
    if (!options.create && !std::filesystem::exists(path))
      throw StoreError("there is no database at " + path);
    // The writer comes first: it may create the file, and it brings the tables up to date before
    // any reader opens them. The identity is taken once the file is sure to exist.
    writer_ = std::make_unique<Connection>(path, options.create);
    migrate(*writer_, options.create);
    identity_ = identityOf(path);
    databaseId_ = metaValue(*writer_, "database_id");
    publicKey_ = metaValue(*writer_, "public_key");
    // At least one reader is opened even for a setting of 0 or less, since takeReader would
    // otherwise wait for ever.
    for (int i = 0; i < std::max(1, options.readers); ++i)
      readers_.push_back(std::make_unique<Connection>(path, false));
  }

  // Submissions that arrive together share one commit, and so one sync of the file: the first
  // to find no commit under way makes it for everyone waiting, and nobody is answered before the
  // commit that holds their submission is on disk.
  std::optional<int64_t> submit(Board board, std::optional<int64_t> id, const std::string& name,
                                int64_t score, int64_t season, int64_t atMicros) override {
    // Lives on the caller's stack while queue_ and a batch hold pointers to it. That is sound
    // because submit does not return before done is set, after which no other thread touches it.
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
      // Takes the whole queue, this thread's own submission included, and lets go of the lock so
      // that others can queue during the commit. If B, C and D arrive while A commits, one of them
      // wakes to find committing_ false and commits all three together.
      batch.swap(queue_);
      lock.unlock();
      commit(batch);
      lock.lock();
      // done is set under queueMutex_, the lock the waiters check it with, so no wake-up is lost
      // between their check and their wait.
      for (Pending* b : batch) b->done = true;
      committing_ = false;
      committed_.notify_all();
    }
    if (p.error) std::rethrow_exception(p.error);
    return p.created;
  }

  std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) override {
    return read([&](Connection& c) {
      Query q(c, sql::topAndOwnRow());
      q.bind(int64_t(board)).bind(season).bind(int64_t(limit)).bind(askingId);
      std::vector<TableRow> rows;
      while (q.next())
        sql::addTableRow(rows, limit, askingId, q.integer(0) != 0,
                         {0, q.integer(1), q.text(2), q.integer(3)}, q.integer(4));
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

  // The file check comes first because open connections go on answering from a deleted file, so a
  // successful query alone would prove too little.
  bool healthy() override { return sameFile() && Store::healthy(); }

  StoreFigures figures() override {
    return read([&](Connection& c) {
      Query q(c, sql::kFigures);
      if (!q.next()) c.fail();
      return StoreFigures{q.integer(0), q.integer(1)};
    });
  }

  int64_t removeScores(int64_t id, std::optional<int64_t> season) override {
    return write([&](Connection& c) {
      bool banned = false;
      {
        Query find(c, sql::kFindPlayer);
        if (!find.bind(id).next()) return int64_t(0);
        // A banned player's rows are already out of the counts, so removing them must not subtract
        // them a second time.
        banned = find.integer(0) != 0;
      }
      int64_t removed = 0;
      std::vector<std::tuple<int64_t, int64_t, int64_t>> rows;
      {
        Query q(c, season ? sql::kPlayerScoresIn : sql::kPlayerScores);
        q.bind(id);
        if (season) q.bind(*season);
        while (q.next()) rows.emplace_back(q.integer(0), q.integer(1), q.integer(2));
      }
      for (auto [board, s, score] : rows) {
        if (!banned) change(c, sql::countRow(Board(board), s, score, false));
        ++removed;
      }
      Query del(c, season ? sql::kDeleteScoresIn : sql::kDeleteScores);
      del.bind(id);
      if (season) del.bind(*season);
      del.next();
      return removed;
    });
  }

  bool setBanned(int64_t id, bool banned) override {
    return write([&](Connection& c) {
      {
        Query find(c, sql::kFindPlayer);
        if (!find.bind(id).next()) return false;
        // Nothing to change, but the id is known, hence true. Going on would add or subtract the
        // player's rows in the counts twice.
        if ((find.integer(0) != 0) == banned) return true;
      }
      std::vector<std::tuple<int64_t, int64_t, int64_t>> rows;
      {
        Query q(c, sql::kPlayerScores);
        q.bind(id);
        while (q.next()) rows.emplace_back(q.integer(0), q.integer(1), q.integer(2));
      }
      // A banned player's rows stay, out of every count, so that lifting the ban brings them back.
      for (auto [board, s, score] : rows) change(c, sql::countRow(Board(board), s, score, !banned));
      // countRow's last argument is true to count a row and false to take it out, so banning
      // passes false and lifting the ban passes true.
      Query(c, sql::kSetBanned).bind(int64_t(banned)).bind(id).next();
      Query(c, sql::kHideScores).bind(int64_t(banned)).bind(id).next();
      return true;
    });
  }

  bool rename(int64_t id, const std::string& name) override {
    return write([&](Connection& c) {
      Query(c, sql::kRename).bind(name).bind(id).next();
      // SQLite counts the rows an update matched, even where the name was the same already, so 0
      // means that the id is unknown.
      return sqlite3_changes(c.handle()) > 0;
    });
  }

  int64_t prune(int64_t beforeSeason) override {
    return write([&](Connection& c) {
      int64_t rows = 0;
      {
        // Counted before the deletes, in the same transaction, so that no submission can change
        // the number in between.
        Query count(c, sql::kCountPruned);
        if (count.bind(beforeSeason).next()) rows = count.integer(0);
      }
      Query(c, sql::kPruneScores).bind(beforeSeason).next();
      Query(c, sql::kPruneCounts).bind(beforeSeason).next();
      return rows;
    });
  }

  void backup(const std::string& path) override {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
      throw StoreError(path + " is there already: a backup goes to a new file");
    // The copy grows under a temporary name in the same folder, so the final rename stays within
    // one file system and the real name does not show a half-made backup. The process id keeps two
    // processes apart.
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      sqlite3_close(target);
      throw StoreError("cannot write the backup " + path);
    }
    // The backup keeps this reader until the copy ends, leaving one fewer for table reads
    // meanwhile; with a single reader they wait.
    std::unique_ptr<Connection> c = takeReader();
    // Online: the copy is taken a few pages at a time, and starts again when the server writes.
    sqlite3_backup* b = sqlite3_backup_init(target, "main", c->handle(), "main");
    int rc = SQLITE_OK;
    if (b) {
      // Each step copies up to 256 pages. SQLITE_OK means that more remain, and busy or locked
      // means to try again; any other code, SQLITE_DONE included, ends the loop.
      while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY ||
             rc == SQLITE_LOCKED)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sqlite3_backup_finish(b);
    }
    giveReader(std::move(c));
    // The copied header still says write-ahead mode. Switching to DELETE makes the backup one
    // self-contained file, without a log beside it.
    bool ok = b && rc == SQLITE_DONE &&
              sqlite3_exec(target, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
    sqlite3_close(target);
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
      std::filesystem::remove(temp, ec);
      throw StoreError("the backup to " + path + " failed");
    }
  }

 private:
  struct Pending {
    Board board;
    std::optional<int64_t> id;
    std::string name;
    int64_t score, season, atMicros;
    std::optional<int64_t> created;
    std::exception_ptr error;
    bool done = false;
  };

  bool sameFile() const { return identity_ && identityOf(path_) == identity_; }

  // One transaction for the batch, each submission in a savepoint of its own, so that one that
  // fails takes only itself back.
  void commit(const std::vector<Pending*>& batch) {
    std::lock_guard lock(writerMutex_);
    Connection& c = *writer_;
    try {
      // Without this check, commits would succeed on a file that no longer has a name and vanish
      // when the server closes it.
      if (!sameFile())
        throw StoreError("the database " + path_ + " was deleted or replaced while the server ran");
      Transaction t(c, "BEGIN IMMEDIATE");
      for (Pending* p : batch) {
        c.exec("SAVEPOINT one");
        try {
          p->created = store(c, *p);
          c.exec("RELEASE one");
        } catch (const StoreError&) {
          p->error = std::current_exception();
          // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow
          // before the next submission opens its own.
          sqlite3_exec(c.handle(), "ROLLBACK TO one; RELEASE one", nullptr, nullptr, nullptr);
        }
      }
      t.commit();
    } catch (const StoreError&) {
      // When the shared commit fails nothing in the batch is stored, so submissions that had gone
      // well get the error too.
      for (Pending* p : batch) p->error = std::current_exception();
    }
  }

  static void change(Connection& c, const std::optional<sql::Statement>& st) {
    if (st) Query(c, *st).next();
  }

  // Finds or makes the player, then keeps the score if it beats the player's old one for that
  // board and season. 0 stands for "no player yet", which works because randomId does not return
  // 0. An unknown id is not adopted: the player gets a fresh one.
  static std::optional<int64_t> store(Connection& c, const Pending& s) {
    int64_t player = 0, created = 0;
    if (s.id) {
      Query find(c, sql::kFindPlayer);
      if (find.bind(*s.id).next()) {
        if (find.integer(0) != 0) return std::nullopt;  // banned
        player = *s.id;
      }
    }
    if (player != 0) {
      Query(c, sql::kUpdatePlayer).bind(s.name).bind(s.season).bind(player).next();
    } else {
      for (int tries = 0; player == 0; ++tries) {
        if (tries == 16) throw StoreError("no free id found");
        Query add(c, sql::kNewPlayer);
        // A row comes back when the player was added. No row means another id is drawn, up to 16
        // in all.
        if (add.bind(randomId()).bind(s.name).bind(s.season).next()) player = add.integer(0);
      }
      created = player;
    }
    std::optional<int64_t> old;
    {
      Query q(c, sql::kOldScore);
      if (q.bind(int64_t(s.board)).bind(s.season).bind(player).next()) old = q.integer(0);
    }
    // An equal score changes nothing, so the earlier submission keeps its time and its place among
    // ties. With 500 stored, another 500 is ignored, while 510 replaces it and moves the count
    // from 500 to 510.
    if (!old || s.score > *old) {
      Query(c, sql::kKeepScore)
          .bind(int64_t(s.board))
          .bind(s.season)
          .bind(player)
          .bind(s.score)
          .bind(s.atMicros)
          .next();
      change(c, sql::countChange(s.board, s.season, old, s.score));
    }
    return created;
  }

  void migrate(Connection& c, bool create) {
    // Tables of someone else's are never touched.
    bool empty = true, versioned = false;
    {
      Query q(c, "SELECT name FROM sqlite_master WHERE type = 'table'");
      while (q.next()) {
        empty = false;
        versioned = versioned || q.text(0) == "schema_version";
      }
    }
    if (!empty && !versioned)
      throw StoreError(path_ + " holds tables that are not tronkel-server's");
    if (empty && !create) throw StoreError(path_ + " is not a tronkel-server database");
    // Takes the write lock before the version is read. Of two servers starting together, the
    // second waits, then finds the version the first one left and skips those migrations.
    Transaction t(c, "BEGIN IMMEDIATE");
    c.exec(sql::kSchemaVersionTable);
    int64_t at = 0;
    {
      Query v(c, sql::kSchemaVersion);
      if (v.next()) at = v.integer(0);
    }
    if (at > sql::latestVersion())
      throw StoreError(path_ + " was made by a newer tronkel-server (schema " + std::to_string(at) +
                       ")");
    for (const sql::Migration& m : sql::migrations(sql::Engine::Sqlite)) {
      // At version 2, migrations 1 and 2 are skipped and 3 onwards run. All share one transaction,
      // so a failure leaves the old version whole.
      if (m.version <= at) continue;
      for (const std::string& s : m.statements) c.exec(s);
      Query(c, sql::kSetSchemaVersion).bind(int64_t(m.version)).next();
    }
    Query(c, sql::kTables).next();  // every table is there
    Query(c, sql::kMetaAdd).bind(std::string("database_id")).bind(randomHex(16)).next();
    Query(c, sql::kMetaAdd).bind(std::string("public_key")).bind(randomHex(32)).next();
    // Writing is what a server does: a file or folder it may not write fails here, at start.
    Query(c,
          "INSERT INTO meta (name, value) VALUES ('opened', $1) ON CONFLICT (name) DO UPDATE "
          "SET value = excluded.value")
        .bind(std::to_string(std::time(nullptr)))
        .next();
    t.commit();
  }

  template <class F>
  std::invoke_result_t<F, Connection&> write(F f) {
    std::lock_guard lock(writerMutex_);
    if (!sameFile())
      throw StoreError("the database " + path_ + " was deleted or replaced while the server ran");
    Transaction t(*writer_, "BEGIN IMMEDIATE");
    auto r = f(*writer_);
    t.commit();
    return r;
  }

  // First come, first served: under a crowd no read waits for ever behind luckier ones, and a
  // returned connection wakes only the read at the head of the queue.
  std::unique_ptr<Connection> takeReader() {
    std::unique_lock lock(poolMutex_);
    // A newcomer queues behind those already waiting even if a reader is free, or it could
    // overtake a read that was notified but has not yet run.
    if (readers_.empty() || !waiting_.empty()) {
      std::condition_variable turn;
      waiting_.push_back(&turn);
      turn.wait(lock, [&] { return waiting_.front() == &turn && !readers_.empty(); });
      waiting_.pop_front();
    }
    auto c = std::move(readers_.back());
    readers_.pop_back();
    // Two readers given back in quick succession both notify the same head of the queue. Passing
    // the wake-up on here keeps the second waiter from sleeping beside a free reader.
    if (!readers_.empty() && !waiting_.empty()) waiting_.front()->notify_one();
    return c;
  }
  void giveReader(std::unique_ptr<Connection> c) {
    std::lock_guard lock(poolMutex_);
    readers_.push_back(std::move(c));
    if (!waiting_.empty()) waiting_.front()->notify_one();
  }

  // Runs a read on one of the reading connections, all its queries seeing one moment of the file.
  template <class F>
  std::invoke_result_t<F, Connection&> read(F f) {
    std::unique_ptr<Connection> c = takeReader();
    // Gives the reader back even when f throws. It is declared before the transaction and so
    // destroyed after it: the connection returns to the pool with no transaction open.
    struct Back {
      SqliteStore& s;
      std::unique_ptr<Connection>& c;
      ~Back() { s.giveReader(std::move(c)); }
    } back{*this, c};
    Transaction t(*c, "BEGIN");
    auto r = f(*c);
    t.commit();
    return r;
  }

  std::string path_;
  std::optional<FileIdentity> identity_;
  std::unique_ptr<Connection> writer_;  // used under writerMutex_ only
  std::mutex writerMutex_;
  std::mutex queueMutex_;
  std::condition_variable committed_;
  std::vector<Pending*> queue_;
  bool committing_ = false;
  std::mutex poolMutex_;
  std::deque<std::condition_variable*> waiting_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, const StoreOptions& options) {
  // SQLite's counts of its own memory take one lock for every allocation of every connection,
  // which readers side by side would queue on. Only possible before its first use.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace tronkel::server
