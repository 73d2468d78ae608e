// SPDX-License-Identifier: GPL-3.0-or-later
// The hall's schema and statements, written once for SQLite and PostgreSQL.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace hall {

enum class Dialect { Sqlite, Postgres };

// The numbered migrations in `dialect`: entry N moves the schema from version N to N + 1.
std::vector<std::string> Migrations(Dialect dialect);

enum class Query {
  SessionByDigest,  // digest -> id
  InsertSession,    // digest, recording, start_hst -> id, or no row when the digest is there
  InsertGame,       // session, name, score, lines, level, crushed, keys, crush, start_level,
                    // start_height, started_ms, ended_ms, digest, day -> id, or no row when the
                    // digest is there
  CountScore,       // crush, score: one more game holds the score
  LinkGame,         // session, game: the session holds the game
  GameIdByDigest,   // digest -> id
  GameByDigest,     // digest -> a game with ranks
  SessionGames,     // session -> the games it holds, with ranks
  Board,            // crush, limit, offset -> games in board order, ranked by the day
  DayBoard,         // day, crush, limit, offset -> games in the day's board order, ranked all time
  GameById,         // id -> a game with ranks
  SessionById,      // id -> recording, start_hst
};
constexpr size_t kQueryCount = 12;

// The statement's text with `?` for each value; PostgreSQL numbers them.
std::string QueryText(Query query, Dialect dialect);

// Columns of a game row: these, then its rank and its rank on its day's board.
enum GameColumn { kId, kSession, kName, kScore, kLines, kLevel, kCrushed, kKeys, kCrush, kStartLevel,
                  kStartHeight, kStartedMs, kEndedMs, kDay, kRank, kDailyRank };

}  // namespace hall
