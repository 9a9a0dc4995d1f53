// SPDX-License-Identifier: MIT
#pragma once
// Where the tables live: one small interface, two engines (an SQLite file, a PostgreSQL
// database shared by several server processes). Every call is one transaction; a failure throws
// StoreError and leaves nothing half-written.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tronkel::server {

enum class Board { Main = 0, Hidden = 1 };

// Ids stay below 2^53, so that any client's numbers hold them exactly. New ones are drawn at
// random, so that nobody can guess another player's.
inline constexpr int64_t kIdLimit = int64_t(1) << 53;

struct TableRow {
  int64_t rank = 0;  // 1 for the best
  int64_t id = 0;
  std::string name;  // UTF-8
  int64_t score = 0;
};

struct SeasonWinner {
  Board board = Board::Main;
  int64_t season = 0;  // its start
  int64_t id = 0;
  std::string name;
  int64_t score = 0;
  int64_t players = 0;  // rows in that season's table
};

// What /metrics tells of the store.
struct StoreFigures {
  int64_t players = 0;
  int64_t seasons = 0;  // seasons with at least one row, either table
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoreOptions {
  // False for the operator's commands that only read or change what is there: a missing
  // database is an error instead of a new empty one.
  bool create = true;
  // A file beside the database that remembers which database handed out ids, and how many;
  // empty for none. A database that is gone, or another one, is refused while the mark names it.
  std::string markFile;
  int pool = 12;           // PostgreSQL: connections at most
  int connectTimeout = 5;  // PostgreSQL: seconds to wait for a connection
  int readers = 12;        // SQLite: reading connections, each with a bounded cache
};

class Store {
 public:
  virtual ~Store() = default;

  // Stores a submission made at the moment (microseconds since 1970) in the season. An id that
  // is absent or unknown makes a new player; the answer is the new id, 0 for a known one, or
  // nothing for a banned one (which stores nothing).
  virtual std::optional<int64_t> submit(Board board, std::optional<int64_t> id,
                                        const std::string& name, int64_t score, int64_t season,
                                        int64_t atMicros) = 0;
  // The best rows of the season, by score and then by the earlier submission; when the asking id
  // has a row below them, that row with its true rank comes last. Banned players have no rows.
  virtual std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) = 0;
  // The season of the id's latest submission, to either table; nothing for an unknown id.
  virtual std::optional<int64_t> lastSeason(int64_t id) = 0;
  // The winner of every season before the given one, oldest first, main before hidden.
  virtual std::vector<SeasonWinner> winners(int64_t beforeSeason) = 0;

  // The key the public numbers of a table's rows are made with: made once per database.
  const std::string& publicKey() const { return publicKey_; }
  const std::string& databaseId() const { return databaseId_; }
  // Whether the store answers and its database is still the one opened; cheap enough to ask often.
  virtual bool healthy();
  virtual StoreFigures figures() = 0;

  // The operator's changes. Each answers whether the id was known (or how many rows went).
  // season: one season, or every season when absent.
  virtual int64_t removeScores(int64_t id, std::optional<int64_t> season) = 0;
  virtual bool setBanned(int64_t id, bool banned) = 0;
  virtual bool rename(int64_t id, const std::string& name) = 0;
  // Rows of seasons that started before the moment go; the players stay.
  virtual int64_t prune(int64_t beforeSeason) = 0;
  // A whole, consistent copy of the database in a new file (SQLite only).
  virtual void backup(const std::string& path) = 0;

 protected:
  // Read from the database's own table when it is opened.
  std::string databaseId_, publicKey_;
};

// "sqlite:PATH" or "postgresql://...": opens the database and creates or upgrades its tables.
// Throws StoreError with a one-line reason that never holds a password.
std::unique_ptr<Store> openStore(const std::string& db, const StoreOptions& options = {});

// Writes the mark anew with the players counted now (a server does so at start and at stop).
void updateMark(Store& store, const std::string& markFile);

// A new id: random, from 1 to 2^53 - 1, from the system's random source.
int64_t randomId();
// Random bytes from the system's random source, as lower-case hex.
std::string randomHex(size_t bytes);

}  // namespace tronkel::server
