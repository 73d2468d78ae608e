// SPDX-License-Identifier: GPL-3.0-or-later
// Where the hall keeps its sessions and games: one small interface, a database behind it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hall {

// A game as the verifier found it in a session's replay.
struct Game {
  int64_t id = 0;       // given by the storage
  int64_t session = 0;  // given by the storage
  std::string name;     // UTF-8
  int64_t score = 0;
  int64_t lines = 0;
  int64_t level = 0;
  int64_t crushed = 0;
  int64_t keys = 0;
  bool crush = false;
  int64_t start_level = 0;
  int64_t start_height = 0;
  double started_ms = 0;
  double ended_ms = 0;
  std::string digest;          // the game's identity (see Recording::GameDigest); stored games
                               // of before it was kept may have none
  std::optional<int64_t> day;  // the day's board it counts on (days since 1970-01-01 UTC)
  int64_t rank = 0;  // on its CrushMode's board: higher score first, a tie to the earlier game
  std::optional<int64_t> daily_rank;  // the same on its day's board
};

struct Session {
  std::string recording;
  std::optional<std::string> start_hst;  // the score file's bytes the run began with
};

struct StoredSession {
  int64_t id = 0;
  bool created = false;  // false: nothing was stored, every game was there already
  std::vector<Game> games;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // The session already stored under `digest`, with every game its recording finished.
  virtual std::optional<StoredSession> FindSession(const std::string& digest) = 0;
  // Stores the session with those of its games (known by their digests) not stored before, in
  // one transaction, or nothing when there are none. The answer holds every game given, a game
  // stored before as it was stored, and the id of the session stored, or else of the one that
  // stored the last game.
  virtual StoredSession AddSession(const std::string& digest, const Session& session,
                                   const std::vector<Game>& games) = 0;
  // Up to `limit` games of one CrushMode ranked after `after`, all time or on `day`'s board.
  virtual std::vector<Game> Board(bool crush, std::optional<int64_t> day, int64_t limit, int64_t after) = 0;
  virtual std::optional<Game> FindGame(int64_t id) = 0;
  virtual std::optional<Session> FindSessionById(int64_t id) = 0;
};

// SQLite in `file` (made with its schema when missing), in WAL mode.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file);
// PostgreSQL at `url` (postgresql://...), its schema made or moved on by the first server.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url);

}  // namespace hall
