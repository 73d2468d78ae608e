// SPDX-License-Identifier: GPL-3.0-or-later
// The storage written once over either database: one lock around each call (a database
// connection serves one statement at a time) and one transaction for each session stored.
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "hall/database.h"
#include "hall/storage.h"

namespace hall {
namespace {

std::optional<int64_t> IntegerOrNone(const Value& v) {
  if (v.kind == Value::Kind::Null) return std::nullopt;
  return v.integer;
}

Value IntegerOrNull(std::optional<int64_t> v) { return v ? Value::Of(*v) : Value{}; }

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
  g.day = IntegerOrNone(row[kDay]);
  g.rank = rank;
  g.daily_rank = IntegerOrNone(row.at(kDailyRank));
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
    StoredSession stored;
    try {
      stored = StoreInTransaction(digest, session, games);
      if (stored.created) {
        db_->Commit();
      } else {
        db_->Rollback();
      }
    } catch (...) {
      db_->Rollback();
      throw;
    }
    if (!stored.created) return stored;
    StoredSession answer = Answer(stored.id, games);
    answer.created = true;
    return answer;
  }

  std::vector<Game> Board(bool crush, std::optional<int64_t> day, int64_t limit, int64_t after) override {
    std::lock_guard lock(mutex_);
    // The page is read in board order, so each game's rank on that board is its place on it.
    const std::vector<Row> rows =
        day ? db_->Run(Query::DayBoard, {Value::Of(*day), Value::Of(int64_t{crush}), Value::Of(limit), Value::Of(after)})
            : db_->Run(Query::Board, {Value::Of(int64_t{crush}), Value::Of(limit), Value::Of(after)});
    std::vector<Game> games;
    for (const Row& row : rows) {
      const int64_t place = after + static_cast<int64_t>(games.size()) + 1;
      games.push_back(day ? GameOf(row, row.at(kRank).integer) : GameOf(row, place));
      if (day) games.back().daily_rank = place;
    }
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
  // Within the transaction: the session stored before under `digest`, not created; or the new
  // session's id, created when one of its games is new.
  StoredSession StoreInTransaction(const std::string& digest, const Session& session, const std::vector<Game>& games) {
    const std::vector<Row> inserted = db_->Run(
        Query::InsertSession, {Value::Of(digest), Value::Of(session.recording), Value::OfBytes(session.start_hst)});
    if (inserted.empty()) {
      std::optional<StoredSession> before = SessionByDigest(digest);
      if (!before) throw std::runtime_error("a session stored is not found");
      return *before;
    }
    const int64_t id = inserted[0][0].integer;
    std::vector<std::pair<bool, int64_t>> new_scores;
    std::vector<std::optional<int64_t>> new_ids;
    for (const Game& g : games) {
      new_ids.push_back(InsertGame(id, g));
      if (new_ids.back()) new_scores.emplace_back(g.crush, g.score);
    }
    if (new_scores.empty()) return Answer(games.empty() ? 0 : GameByDigest(games.back().digest).session, games);
    CountScores(std::move(new_scores));
    for (size_t i = 0; i < games.size(); ++i) {
      const int64_t game = new_ids[i] ? *new_ids[i] : GameIdByDigest(games[i].digest);
      db_->Run(Query::LinkGame, {Value::Of(id), Value::Of(game)});
    }
    return {id, true, {}};
  }

  // The new game's id; none for one stored before under its digest, which is left as it was.
  std::optional<int64_t> InsertGame(int64_t session, const Game& g) {
    if (g.digest.empty()) throw std::logic_error("a game to store needs its digest");
    const std::vector<Row> inserted =
        db_->Run(Query::InsertGame,
                 {Value::Of(session), Value::Of(g.name), Value::Of(g.score), Value::Of(g.lines), Value::Of(g.level),
                  Value::Of(g.crushed), Value::Of(g.keys), Value::Of(int64_t{g.crush}), Value::Of(g.start_level),
                  Value::Of(g.start_height), Value::Of(g.started_ms), Value::Of(g.ended_ms), Value::Of(g.digest),
                  IntegerOrNull(g.day)});
    if (inserted.empty()) return std::nullopt;
    return inserted[0][0].integer;
  }

  // Each transaction takes the rows of the scores it counts in the same order, so that two
  // servers storing games of the same scores wait for each other rather than deadlock.
  void CountScores(std::vector<std::pair<bool, int64_t>> scores) {
    std::sort(scores.begin(), scores.end());
    for (const auto& [crush, score] : scores) {
      db_->Run(Query::CountScore, {Value::Of(int64_t{crush}), Value::Of(score)});
    }
  }

  int64_t GameIdByDigest(const std::string& digest) {
    const std::vector<Row> rows = db_->Run(Query::GameIdByDigest, {Value::Of(digest)});
    if (rows.empty()) throw std::runtime_error("a game stored is not found");
    return rows[0][0].integer;
  }

  Game GameByDigest(const std::string& digest) {
    const std::vector<Row> rows = db_->Run(Query::GameByDigest, {Value::Of(digest)});
    if (rows.empty()) throw std::runtime_error("a game stored is not found");
    return RankedGameOf(rows[0]);
  }

  // The games given, each as it is stored, with `session`; not created.
  StoredSession Answer(int64_t session, const std::vector<Game>& games) {
    StoredSession answer{session, false, {}};
    for (const Game& g : games) answer.games.push_back(GameByDigest(g.digest));
    return answer;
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
