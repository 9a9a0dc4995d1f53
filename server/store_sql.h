// SPDX-License-Identifier: MIT
#pragma once
// The statements both engines run, word for word. Parameters are $1, $2, ... and each first
// appears in the order of its number, which is how both engines bind them by position.
#include <string>
#include <vector>

namespace tronkel::server::sql {

inline constexpr const char* kFindPlayer = "SELECT id FROM players WHERE id = $1";
inline constexpr const char* kUpdatePlayer =
    "UPDATE players SET name = $1, last_season = $2 WHERE id = $3";
inline constexpr const char* kNewPlayer =
    "INSERT INTO players (name, last_season) VALUES ($1, $2) RETURNING id";
// A score only replaces the stored one of the season when it beats it; the moment it was made
// breaks ties between equal scores.
inline constexpr const char* kKeepScore =
    "INSERT INTO scores (board, season, player, score, submitted) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (board, season, player) DO UPDATE SET score = excluded.score, "
    "submitted = excluded.submitted WHERE excluded.score > scores.score";

// The order of a table: higher score, then the earlier submission, then the older player.
#define TRONKEL_AHEAD_OF_S                                                      \
  "(o.score > s.score OR (o.score = s.score AND (o.submitted < s.submitted OR " \
  "(o.submitted = s.submitted AND o.player < s.player))))"

inline constexpr const char* kTop =
    "SELECT s.player, p.name, s.score FROM scores s JOIN players p ON p.id = s.player "
    "WHERE s.board = $1 AND s.season = $2 ORDER BY s.score DESC, s.submitted, s.player LIMIT $3";
inline constexpr const char* kOwnRow =
    "SELECT s.player, p.name, s.score, (SELECT COUNT(*) FROM scores o WHERE o.board = s.board "
    "AND o.season = s.season AND " TRONKEL_AHEAD_OF_S
    ") FROM scores s JOIN players p ON p.id = s.player "
    "WHERE s.board = $1 AND s.season = $2 AND s.player = $3";
inline constexpr const char* kLastSeason = "SELECT last_season FROM players WHERE id = $1";
inline constexpr const char* kWinners =
    "SELECT s.board, s.season, s.player, p.name, s.score, (SELECT COUNT(*) FROM scores c "
    "WHERE c.board = s.board AND c.season = s.season) FROM scores s "
    "JOIN players p ON p.id = s.player WHERE s.season < $1 AND NOT EXISTS (SELECT 1 FROM "
    "scores o WHERE o.board = s.board AND o.season = s.season AND " TRONKEL_AHEAD_OF_S
    ") ORDER BY s.season, s.board";

#undef TRONKEL_AHEAD_OF_S

inline constexpr const char* kSchemaVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kSchemaVersion = "SELECT MAX(version) FROM schema_version";
inline constexpr const char* kSetSchemaVersion = "INSERT INTO schema_version (version) VALUES ($1)";

enum class Engine { Sqlite, Postgres };

// The steps from an empty database to the current tables, by version. A database at version n
// runs the steps after n, each version in its own transaction.
struct Migration {
  int version;
  std::vector<std::string> statements;
};
std::vector<Migration> migrations(Engine engine);

}  // namespace tronkel::server::sql
