// SPDX-License-Identifier: MIT
#pragma once
// The statements both engines run, word for word. Parameters are $1, $2, ... and each first
// appears in the order of its number, which is how both engines bind them by position.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace tronkel::server::sql {

inline constexpr const char* kFindPlayer = "SELECT banned FROM players WHERE id = $1";
inline constexpr const char* kUpdatePlayer =
    "UPDATE players SET name = $1, last_season = $2 WHERE id = $3";
// The id is drawn by the server; a clash (never seen, but possible) inserts nothing.
inline constexpr const char* kNewPlayer =
    "INSERT INTO players (id, name, last_season) VALUES ($1, $2, $3) ON CONFLICT (id) DO NOTHING "
    "RETURNING id";
inline constexpr const char* kOldScore =
    "SELECT score FROM scores WHERE board = $1 AND season = $2 AND player = $3";
// Only run when the score beats the stored one of the season (or there is none); the moment it
// was made breaks ties between equal scores.
inline constexpr const char* kKeepScore =
    "INSERT INTO scores (board, season, player, score, submitted) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (board, season, player) DO UPDATE SET score = excluded.score, "
    "submitted = excluded.submitted";

// The order of a table: higher score, then the earlier submission, then the older player.
#define TRONKEL_AHEAD_OF_S                                                      \
  "(o.score > s.score OR (o.score = s.score AND (o.submitted < s.submitted OR " \
  "(o.submitted = s.submitted AND o.player < s.player))))"

inline constexpr const char* kLastSeason = "SELECT last_season FROM players WHERE id = $1";
inline constexpr const char* kWinners =
    "SELECT s.board, s.season, s.player, p.name, s.score, (SELECT COUNT(*) FROM scores c "
    "WHERE c.board = s.board AND c.season = s.season AND c.hidden = 0) FROM scores s "
    "JOIN players p ON p.id = s.player WHERE s.season < $1 AND s.hidden = 0 AND NOT EXISTS "
    "(SELECT 1 FROM scores o WHERE o.hidden = 0 AND o.board = s.board AND o.season = s.season "
    "AND " TRONKEL_AHEAD_OF_S ") ORDER BY s.season, s.board";

#undef TRONKEL_AHEAD_OF_S

// The operator's changes.
inline constexpr const char* kPlayerScores =
    "SELECT board, season, score FROM scores WHERE player = $1";
inline constexpr const char* kPlayerScoresIn =
    "SELECT board, season, score FROM scores WHERE player = $1 AND season = $2";
inline constexpr const char* kDeleteScores = "DELETE FROM scores WHERE player = $1";
inline constexpr const char* kDeleteScoresIn =
    "DELETE FROM scores WHERE player = $1 AND season = $2";
inline constexpr const char* kSetBanned = "UPDATE players SET banned = $1 WHERE id = $2";
// A banned player's rows are marked too, so that counting rows never needs the players' table.
inline constexpr const char* kHideScores = "UPDATE scores SET hidden = $1 WHERE player = $2";
inline constexpr const char* kRename = "UPDATE players SET name = $1 WHERE id = $2";
inline constexpr const char* kCountPruned = "SELECT COUNT(*) FROM scores WHERE season < $1";
inline constexpr const char* kPruneScores = "DELETE FROM scores WHERE season < $1";
inline constexpr const char* kPruneCounts = "DELETE FROM rank_counts WHERE season < $1";
// The seasons are found one after the other on the order index, each board from its first season
// to the next, so that the count costs a lookup a season rather than a pass over every row.
inline constexpr const char* kFigures =
    "WITH RECURSIVE s(board, season) AS (SELECT 0, (SELECT MIN(season) FROM scores WHERE board = "
    "0 AND hidden = 0) UNION ALL SELECT 1, (SELECT MIN(season) FROM scores WHERE board = 1 AND "
    "hidden = 0) UNION ALL SELECT s.board, (SELECT MIN(o.season) FROM scores o WHERE o.board = "
    "s.board AND o.season > s.season AND o.hidden = 0) FROM s WHERE s.season IS NOT NULL) "
    "SELECT (SELECT COUNT(*) FROM players), (SELECT COUNT(DISTINCT season) FROM s)";

inline constexpr const char* kMetaGet = "SELECT value FROM meta WHERE name = $1";
inline constexpr const char* kMetaAdd =
    "INSERT INTO meta (name, value) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING";
inline constexpr const char* kTables =
    "SELECT COUNT(*) FROM players WHERE 1 = 0 UNION ALL SELECT COUNT(*) FROM scores WHERE 1 = 0 "
    "UNION ALL SELECT COUNT(*) FROM rank_counts WHERE 1 = 0 UNION ALL SELECT COUNT(*) FROM meta "
    "WHERE 1 = 0";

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
int latestVersion();

// The rank of a row without counting every row ahead of it: the rows of a season are counted
// by score in buckets of 16 scores, 16 of those make a bucket of the next level, and so on up
// to a level that holds every score. The rows ahead of a score are the counts of the buckets
// above its own within each parent, one level after the other, plus the rows of the very same
// score that were submitted earlier.
inline constexpr int kLevels = 8;
inline constexpr int kShift = 4;
static_assert(kLevels * kShift >= 31, "the top level must hold every score below 2^31");
// The lowest bucket of each parent has no bucket below it, so nobody ever reads its count, and
// it is not kept. That matters: at the upper levels nearly every score falls in bucket 0, whose
// row every submission would otherwise wait for, one after the other.
constexpr bool bucketRead(int64_t bucket) { return (bucket & ((1 << kShift) - 1)) != 0; }

struct Statement {
  const char* sql;
  std::vector<int64_t> params;
};
// The change to the counts when a row of a season moves from one score to another; either may
// be absent (a new row, a removed one). Nothing when the counts stay as they are.
std::optional<Statement> countChange(Board board, int64_t season, std::optional<int64_t> from,
                                     std::optional<int64_t> to);
// A row taken out of the counts (removed, or its player banned) or put back (a ban lifted).
std::optional<Statement> countRow(Board board, int64_t season, int64_t score, bool counted);
// The top rows of a season ($3 of them) and, after them, the asking player's ($4) own row with
// the number of rows ahead of it, in one statement and so one snapshot. Columns: own (0 or 1),
// player, name, score, rows ahead.
const char* topAndOwnRow();
// Adds a row of topAndOwnRow to a table: a top row ranked by its place, the asker's own row only
// when the top is full and does not hold it already.
void addTableRow(std::vector<TableRow>& table, int limit, int64_t askingId, bool own, TableRow row,
                 int64_t ahead);

}  // namespace tronkel::server::sql
