// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/schema.h"

#include <array>
#include <stdexcept>

namespace hall {
namespace {

// The dialects agree on all but three words, written here as {key} (a key the database gives
// in insertion order), {bytes} and {real}. An entry once released never changes.
const char* const kMigrations[] = {
    "CREATE TABLE sessions (id {key}, digest TEXT NOT NULL UNIQUE, recording TEXT NOT NULL,"
    " start_hst {bytes});"
    "CREATE TABLE games (id {key}, session BIGINT NOT NULL REFERENCES sessions(id),"
    // A score file's name field holds far fewer letters than this.
    " name TEXT NOT NULL CHECK (length(name) <= 64), score BIGINT NOT NULL, lines BIGINT NOT NULL,"
    " level BIGINT NOT NULL, crushed BIGINT NOT NULL, keys BIGINT NOT NULL,"
    " crush BIGINT NOT NULL CHECK (crush IN (0, 1)), start_level BIGINT NOT NULL, start_height BIGINT NOT NULL,"
    " started_ms {real} NOT NULL, ended_ms {real} NOT NULL);"
    // The board reads this index in order, and a game's rank counts its ties here.
    "CREATE INDEX games_board ON games (crush, score DESC, id);"
    "CREATE INDEX games_session ON games (session, id);",
    // A game sent again in a longer recording of its run is known by its digest and stored once;
    // games stored before have none. The day is the day's board it counts on (days since
    // 1970-01-01 UTC), or none. A session lists every game its recording finished, the ones it
    // found stored before too.
    "ALTER TABLE games ADD COLUMN digest TEXT;"
    "CREATE UNIQUE INDEX games_digest ON games (digest);"
    "ALTER TABLE games ADD COLUMN day BIGINT;"
    "CREATE INDEX games_day_board ON games (day, crush, score DESC, id);"
    "CREATE TABLE session_games (session BIGINT NOT NULL REFERENCES sessions(id),"
    " game BIGINT NOT NULL REFERENCES games(id), PRIMARY KEY (session, game));"
    "INSERT INTO session_games (session, game) SELECT session, id FROM games;",
    // How many games of each CrushMode hold each score: a rank adds up the scores above it, one
    // row a score, rather than stepping over every game above it (and a board's many games of
    // the same score, the newest game over all of them).
    "CREATE TABLE board_scores (crush BIGINT NOT NULL, score BIGINT NOT NULL, games BIGINT NOT NULL,"
    " PRIMARY KEY (crush, score));"
    "INSERT INTO board_scores (crush, score, games) SELECT crush, score, COUNT(*) FROM games GROUP BY crush, score;",
};

struct Word {
  const char* name;
  const char* sqlite;
  const char* postgres;
};
constexpr Word kWords[] = {
    {"{key}", "INTEGER PRIMARY KEY", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"},
    {"{bytes}", "BLOB", "BYTEA"},
    {"{real}", "REAL", "DOUBLE PRECISION"},
};

#define HALL_GAME_COLUMNS                                                                              \
  "g.id, g.session, g.name, g.score, g.lines, g.level, g.crushed, g.keys, g.crush, g.start_level,"    \
  " g.start_height, g.started_ms, g.ended_ms, g.day"
// A game's rank: the games of its CrushMode with higher scores, added up by score, and those of
// its own score less the ones sent after it (few for a game just stored, where a count of the
// ones before it would step over every tie). The sum is cast, as PostgreSQL's is NUMERIC.
#define HALL_RANK                                                                                   \
  ", CAST((SELECT COALESCE(SUM(b.games), 0) FROM board_scores AS b WHERE b.crush = g.crush"          \
  " AND b.score > g.score)"                                                                          \
  " + (SELECT b.games FROM board_scores AS b WHERE b.crush = g.crush AND b.score = g.score)"         \
  " - (SELECT COUNT(*) FROM games AS o WHERE o.crush = g.crush AND o.score = g.score AND o.id > g.id)" \
  " AS BIGINT)"
// Its rank on its day's board, read from games_day_board as two ranges (higher scores; the same
// score sent earlier), which hold one day's games at most; none for a game of no day.
#define HALL_DAILY_RANK                                                                                   \
  ", CASE WHEN g.day IS NULL THEN NULL ELSE"                                                              \
  " (SELECT COUNT(*) FROM games AS o WHERE o.day = g.day AND o.crush = g.crush AND o.score > g.score)"    \
  " + (SELECT COUNT(*) FROM games AS o WHERE o.day = g.day AND o.crush = g.crush AND o.score = g.score"   \
  " AND o.id < g.id) + 1 END"
// A board's own rank is the place on it, counted by the storage: 0 stands in its column.
#define HALL_PLACE ", 0"

// In the order of Query.
constexpr std::array<const char*, kQueryCount> kQueries = {
    "SELECT id FROM sessions WHERE digest = ?",
    // A session sent to another server meanwhile waits for that one's transaction and is left.
    "INSERT INTO sessions (digest, recording, start_hst) VALUES (?, ?, ?) ON CONFLICT (digest) DO NOTHING"
    " RETURNING id",
    // A game stored meanwhile, in another session of the same run, is left.
    "INSERT INTO games (session, name, score, lines, level, crushed, keys, crush, start_level, start_height,"
    " started_ms, ended_ms, digest, day) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (digest) DO NOTHING RETURNING id",
    "INSERT INTO board_scores (crush, score, games) VALUES (?, ?, 1)"
    " ON CONFLICT (crush, score) DO UPDATE SET games = board_scores.games + 1",
    "INSERT INTO session_games (session, game) VALUES (?, ?) ON CONFLICT DO NOTHING",
    "SELECT id FROM games WHERE digest = ?",
    "SELECT " HALL_GAME_COLUMNS HALL_RANK HALL_DAILY_RANK " FROM games AS g WHERE g.digest = ?",
    "SELECT " HALL_GAME_COLUMNS HALL_RANK HALL_DAILY_RANK
    " FROM session_games AS s JOIN games AS g ON g.id = s.game WHERE s.session = ? ORDER BY g.id",
    "SELECT " HALL_GAME_COLUMNS HALL_PLACE HALL_DAILY_RANK
    " FROM games AS g WHERE g.crush = ? ORDER BY g.score DESC, g.id LIMIT ? OFFSET ?",
    "SELECT " HALL_GAME_COLUMNS HALL_RANK HALL_PLACE
    " FROM games AS g WHERE g.day = ? AND g.crush = ? ORDER BY g.score DESC, g.id LIMIT ? OFFSET ?",
    "SELECT " HALL_GAME_COLUMNS HALL_RANK HALL_DAILY_RANK " FROM games AS g WHERE g.id = ?",
    "SELECT recording, start_hst FROM sessions WHERE id = ?",
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::vector<std::string> Migrations(Dialect dialect) {
  std::vector<std::string> migrations;
  for (const char* migration : kMigrations) {
    std::string sql = migration;
    for (const Word& word : kWords) sql = Replace(sql, word.name, dialect == Dialect::Sqlite ? word.sqlite : word.postgres);
    migrations.push_back(sql);
  }
  return migrations;
}

std::string QueryText(Query query, Dialect dialect) {
  const auto index = static_cast<size_t>(query);
  if (index >= kQueries.size()) throw std::logic_error("no such query");
  std::string text = kQueries[index];
  if (dialect == Dialect::Sqlite) return text;
  std::string numbered;
  int next = 0;
  for (const char c : text) numbered += c == '?' ? "$" + std::to_string(++next) : std::string(1, c);
  return numbered;
}

}  // namespace hall
