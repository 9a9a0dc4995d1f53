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

// Ids are handed out from 1 and stay below 2^53, so that any client's numbers hold them exactly.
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

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;

  // Stores a submission made at the moment (microseconds since 1970) in the season. An id that
  // is absent or unknown makes a new player; the answer is the new id, or 0 for a known one.
  virtual int64_t submit(Board board, std::optional<int64_t> id, const std::string& name,
                         int64_t score, int64_t season, int64_t atMicros) = 0;
  // The best rows of the season, by score and then by the earlier submission; when the asking id
  // has a row below them, that row with its true rank comes last.
  virtual std::vector<TableRow> table(Board board, int64_t season, int limit, int64_t askingId) = 0;
  // The season of the id's latest submission, to either table; nothing for an unknown id.
  virtual std::optional<int64_t> lastSeason(int64_t id) = 0;
  // The winner of every season before the given one, oldest first, main before hidden.
  virtual std::vector<SeasonWinner> winners(int64_t beforeSeason) = 0;
};

// "sqlite:PATH" or "postgresql://...": opens the database and creates or upgrades its tables.
// Throws StoreError with a one-line reason that never holds a password.
std::unique_ptr<Store> openStore(const std::string& db);

}  // namespace tronkel::server
