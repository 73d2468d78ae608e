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
  int64_t rank = 0;  // on its CrushMode's board: higher score first, a tie to the earlier game
};

struct Session {
  std::string recording;
  std::optional<std::string> start_hst;  // the score file's bytes the run began with
};

struct StoredSession {
  int64_t id = 0;
  bool created = false;  // false: the same session was there already
  std::vector<Game> games;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // The session already stored under `digest`, with its games.
  virtual std::optional<StoredSession> FindSession(const std::string& digest) = 0;
  // Stores the session and its games in one transaction; a session stored meanwhile under the
  // same digest is answered instead.
  virtual StoredSession AddSession(const std::string& digest, const Session& session,
                                   const std::vector<Game>& games) = 0;
  // Up to `limit` games of one CrushMode ranked after `after`.
  virtual std::vector<Game> Board(bool crush, int64_t limit, int64_t after) = 0;
  virtual std::optional<Game> FindGame(int64_t id) = 0;
  virtual std::optional<Session> FindSessionById(int64_t id) = 0;
};

// SQLite in `file` (made with its schema when missing), in WAL mode.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file);
// PostgreSQL at `url` (postgresql://...), its schema made or moved on by the first server.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url);

}  // namespace hall
