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
                    // start_height, started_ms, ended_ms
  SessionGames,     // session -> games with rank
  Board,            // crush, limit, offset -> games without rank, in board order
  GameById,         // id -> a game with rank
  SessionById,      // id -> recording, start_hst
};
constexpr size_t kQueryCount = 7;

// The statement's text with `?` for each value; PostgreSQL numbers them.
std::string QueryText(Query query, Dialect dialect);

// Columns of a game row: these, then its rank where the query gives one.
enum GameColumn { kId, kSession, kName, kScore, kLines, kLevel, kCrushed, kKeys, kCrush, kStartLevel,
                  kStartHeight, kStartedMs, kEndedMs, kRank };

}  // namespace hall
