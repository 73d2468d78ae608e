// SPDX-License-Identifier: GPL-3.0-or-later
// The storage written once over either database: one lock around each call (a database
// connection serves one statement at a time) and one transaction for each session stored.
#include <mutex>
#include <stdexcept>

#include "hall/database.h"
#include "hall/storage.h"

namespace hall {
namespace {

Game GameOf(const Row& row, int64_t rank) {
  Game g;
  g.id = row[kId].integer;
  g.session = row[kSession].integer;
  g.name = row[kName].text;
  g.score = row[kScore].integer;
  g.lines = row[kLines].integer;
  g.level = row[kLevel].integer;
  g.crushed = row[kCrushed].integer;
  g.keys = row[kKeys].integer;
  g.crush = row[kCrush].integer != 0;
  g.start_level = row[kStartLevel].integer;
  g.start_height = row[kStartHeight].integer;
  g.started_ms = row[kStartedMs].real;
  g.ended_ms = row[kEndedMs].real;
  g.rank = rank;
  return g;
}

Game RankedGameOf(const Row& row) { return GameOf(row, row.at(kRank).integer); }

class SqlStorage : public Storage {
 public:
  explicit SqlStorage(std::unique_ptr<Database> db) : db_(std::move(db)) {}

  std::optional<StoredSession> FindSession(const std::string& digest) override {
    std::lock_guard lock(mutex_);
    return SessionByDigest(digest);
  }

  StoredSession AddSession(const std::string& digest, const Session& session, const std::vector<Game>& games) override {
    std::lock_guard lock(mutex_);
    db_->Begin();
    bool created = false;
    try {
      const std::vector<Row> inserted = db_->Run(
          Query::InsertSession, {Value::Of(digest), Value::Of(session.recording), Value::OfBytes(session.start_hst)});
      if (!inserted.empty()) {
        for (const Game& g : games) InsertGame(inserted[0][0].integer, g);
        created = true;
      }
      db_->Commit();
    } catch (...) {
      db_->Rollback();
      throw;
    }
    std::optional<StoredSession> stored = SessionByDigest(digest);
    if (!stored) throw std::runtime_error("a session stored is not found");
    stored->created = created;
    return *stored;
  }

  std::vector<Game> Board(bool crush, int64_t limit, int64_t after) override {
    std::lock_guard lock(mutex_);
    // The page is read in board order, so each game's rank is its place on it.
    const std::vector<Row> rows = db_->Run(Query::Board, {Value::Of(int64_t{crush}), Value::Of(limit), Value::Of(after)});
    std::vector<Game> games;
    for (const Row& row : rows) games.push_back(GameOf(row, after + static_cast<int64_t>(games.size()) + 1));
    return games;
  }

  std::optional<Game> FindGame(int64_t id) override {
    std::lock_guard lock(mutex_);
    const std::vector<Row> rows = db_->Run(Query::GameById, {Value::Of(id)});
    if (rows.empty()) return std::nullopt;
    return RankedGameOf(rows[0]);
  }

  std::optional<Session> FindSessionById(int64_t id) override {
    std::lock_guard lock(mutex_);
    const std::vector<Row> rows = db_->Run(Query::SessionById, {Value::Of(id)});
    if (rows.empty()) return std::nullopt;
    Session session{rows[0][0].text, std::nullopt};
    if (rows[0][1].kind != Value::Kind::Null) session.start_hst = rows[0][1].text;
    return session;
  }

 private:
  void InsertGame(int64_t session, const Game& g) {
    db_->Run(Query::InsertGame,
             {Value::Of(session), Value::Of(g.name), Value::Of(g.score), Value::Of(g.lines), Value::Of(g.level),
              Value::Of(g.crushed), Value::Of(g.keys), Value::Of(int64_t{g.crush}), Value::Of(g.start_level),
              Value::Of(g.start_height), Value::Of(g.started_ms), Value::Of(g.ended_ms)});
  }

  std::optional<StoredSession> SessionByDigest(const std::string& digest) {
    const std::vector<Row> found = db_->Run(Query::SessionByDigest, {Value::Of(digest)});
    if (found.empty()) return std::nullopt;
    StoredSession stored;
    stored.id = found[0][0].integer;
    for (const Row& row : db_->Run(Query::SessionGames, {Value::Of(stored.id)})) stored.games.push_back(RankedGameOf(row));
    return stored;
  }

  std::unique_ptr<Database> db_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file) {
  return std::make_unique<SqlStorage>(OpenSqlite(file));
}

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url) {
  return std::make_unique<SqlStorage>(OpenPostgres(url));
}

}  // namespace hall
