// The storage in one SQLite file: WAL so that board reads go on beside a write, numbered
// migrations in user_version, every statement prepared with its values bound.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "hall/storage.h"

namespace hall {
namespace {

// Each entry moves the schema one version on; an entry once released never changes.
const char* const kMigrations[] = {
    "CREATE TABLE sessions (id INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE,"
    " recording TEXT NOT NULL, start_hst BLOB);"
    "CREATE TABLE games (id INTEGER PRIMARY KEY, session INTEGER NOT NULL REFERENCES sessions(id),"
    " name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL, level INTEGER NOT NULL,"
    " crushed INTEGER NOT NULL, keys INTEGER NOT NULL, crush INTEGER NOT NULL,"
    " start_level INTEGER NOT NULL, start_height INTEGER NOT NULL,"
    " started_ms REAL NOT NULL, ended_ms REAL NOT NULL);"
    "CREATE INDEX games_board ON games (crush, score DESC, id);"
    "CREATE INDEX games_session ON games (session, id);",
};

// The rank is not stored: it is one more than the number of games on the same board that come
// before this one. Scores of 500 (id 1), 500 (id 2) and 300 (id 3) give ranks 1, 2 and 3. The
// subquery names the outer row g, so a query using these columns must read FROM games AS g.
// GameFrom reads them by position, so a change of order here needs the same change there.
constexpr char kGameColumns[] =
    "id, session, name, score, lines, level, crushed, keys, crush, start_level, start_height, started_ms, ended_ms,"
    " (SELECT COUNT(*) FROM games AS o WHERE o.crush = g.crush AND"
    " (o.score > g.score OR (o.score = g.score AND o.id < g.id))) + 1";

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    // A failed prepare leaves no statement behind, so nothing leaks although the destructor does
    // not run after this throw.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, while the columns read after Step count from 0.
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  Statement& Bind(int index, double value) {
    Check(sqlite3_bind_double(statement_, index, value));
    return *this;
  }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's string may go before
    // Step runs.
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // No value is bound as NULL, an empty string as a blob of length zero; FindSessionById relies on
  // the difference.
  Statement& BindBlob(int index, const std::optional<std::string>& bytes) {
    Check(bytes ? sqlite3_bind_blob(statement_, index, bytes->data(), static_cast<int>(bytes->size()),
                                    SQLITE_TRANSIENT)
                : sqlite3_bind_null(statement_, index));
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail();
    return false;
  }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  double Real(int column) const { return sqlite3_column_double(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  // Takes the length from SQLite, so zero bytes inside a value survive. NULL and an empty blob
  // both come back as an empty string: a caller that must tell them apart asks IsNull first.
  std::string Text(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) Fail();
  }
  // The message is the connection's latest error, so it must be read before another call on the
  // same connection replaces it.
  [[noreturn]] void Fail() { throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

Game GameFrom(const Statement& row) {
  Game g;
  g.id = row.Int(0);
  g.session = row.Int(1);
  g.name = row.Text(2);
  g.score = row.Int(3);
  g.lines = row.Int(4);
  g.level = row.Int(5);
  g.crushed = row.Int(6);
  g.keys = row.Int(7);
  g.crush = row.Int(8) != 0;
  g.start_level = row.Int(9);
  g.start_height = row.Int(10);
  g.started_ms = row.Real(11);
  g.ended_ms = row.Real(12);
  g.rank = row.Int(13);
  return g;
}

class SqliteStorage : public Storage {
 public:
  explicit SqliteStorage(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle, which holds the message and has to be closed; the
      // text is copied before the close frees it.
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file + ": " + reason);
    }
    // A statement that meets another connection's lock may wait up to 5000 ms before it fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps foreign_keys per connection and ignores a change to it inside a transaction, so
    // it is set at each open, ahead of the migrations. With WAL, synchronous=NORMAL may lose the
    // latest commits at a power cut but keeps the file consistent.
    Execute("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    Migrate();
  }
  ~SqliteStorage() override { sqlite3_close(db_); }

  std::optional<StoredSession> FindSession(const std::string& digest) override {
    std::lock_guard lock(mutex_);
    return SessionByDigest(digest);
  }

  // A digest already stored gives back that session with created left false, and writes nothing.
  // The lookup goes through SessionByDigest because FindSession would lock mutex_ a second time,
  // and std::mutex is not recursive.
  StoredSession AddSession(const std::string& digest, const Session& session, const std::vector<Game>& games) override {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock before the lookup, so no other process can store the same
    // digest between the lookup and the insert. It stands outside the try: if it fails there is no
    // transaction to roll back.
    Execute("BEGIN IMMEDIATE");
    try {
      if (std::optional<StoredSession> there = SessionByDigest(digest)) {
        Execute("COMMIT");
        return *there;
      }
      Statement insert(db_, "INSERT INTO sessions (digest, recording, start_hst) VALUES (?, ?, ?)");
      insert.Bind(1, digest).Bind(2, session.recording).BindBlob(3, session.start_hst).Step();
      // Read before the games go in, since each of their inserts changes the last rowid.
      const int64_t id = sqlite3_last_insert_rowid(db_);
      for (const Game& g : games) InsertGame(id, g);
      Execute("COMMIT");
      // Read back rather than built from the arguments, so that the games carry their new ids and
      // their ranks among all the games stored.
      StoredSession stored = *SessionByDigest(digest);
      stored.created = true;
      return stored;
    } catch (...) {
      // Called directly and its result ignored: Execute could throw here and hide the error that
      // led to the rollback.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // The order is the one the rank counts by, so a limit of 10 after 20 gives ranks 21 to 30.
  std::vector<Game> Board(bool crush, int64_t limit, int64_t after) override {
    std::lock_guard lock(mutex_);
    Statement query(db_, std::string("SELECT ") + kGameColumns +
                             " FROM games AS g WHERE crush = ? ORDER BY score DESC, id LIMIT ? OFFSET ?");
    // A plain bool would be ambiguous between the int64_t and double overloads of Bind.
    query.Bind(1, int64_t{crush}).Bind(2, limit).Bind(3, after);
    std::vector<Game> games;
    while (query.Step()) games.push_back(GameFrom(query));
    return games;
  }

  std::optional<Game> FindGame(int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement query(db_, std::string("SELECT ") + kGameColumns + " FROM games AS g WHERE id = ?");
    query.Bind(1, id);
    if (!query.Step()) return std::nullopt;
    return GameFrom(query);
  }

  std::optional<Session> FindSessionById(int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT recording, start_hst FROM sessions WHERE id = ?");
    query.Bind(1, id);
    if (!query.Step()) return std::nullopt;
    Session session{query.Text(0), std::nullopt};
    if (!query.IsNull(1)) session.start_hst = query.Text(1);
    return session;
  }

 private:
  // Runs several statements from one text, stopping at the first that fails. It binds nothing, so
  // it is for SQL built from the program's own text and numbers.
  void Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string reason = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("sqlite: " + reason);
    }
  }

  void Migrate() {
    Statement version_query(db_, "PRAGMA user_version");
    version_query.Step();
    const int64_t version = version_query.Int(0);
    const auto known = static_cast<int64_t>(std::size(kMigrations));
    if (version > known) throw std::runtime_error("the database is newer than this krablo-hall");
    for (int64_t next = version; next < known; ++next) {
      Execute("BEGIN IMMEDIATE");
      Execute(kMigrations[next]);
      Execute(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
      Execute("COMMIT");
    }
  }

  // Called inside AddSession's transaction, with the id of the session row just made; g.session,
  // g.id and g.rank are not used.
  void InsertGame(int64_t session, const Game& g) {
    Statement insert(db_,
                     "INSERT INTO games (session, name, score, lines, level, crushed, keys, crush, start_level,"
                     " start_height, started_ms, ended_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, session).Bind(2, g.name).Bind(3, g.score).Bind(4, g.lines).Bind(5, g.level);
    insert.Bind(6, g.crushed).Bind(7, g.keys).Bind(8, int64_t{g.crush}).Bind(9, g.start_level);
    insert.Bind(10, g.start_height).Bind(11, g.started_ms).Bind(12, g.ended_ms).Step();
  }

  // The caller holds mutex_.
  std::optional<StoredSession> SessionByDigest(const std::string& digest) {
    Statement find(db_, "SELECT id FROM sessions WHERE digest = ?");
    find.Bind(1, digest);
    if (!find.Step()) return std::nullopt;
    StoredSession stored;
    stored.id = find.Int(0);
    Statement games(db_, std::string("SELECT ") + kGameColumns + " FROM games AS g WHERE session = ? ORDER BY id");
    games.Bind(1, stored.id);
    while (games.Step()) stored.games.push_back(GameFrom(games));
    return stored;
  }

  sqlite3* db_ = nullptr;
  // Held through each public call: the threads share one connection, and with it its last rowid
  // and error message.
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file) { return std::make_unique<SqliteStorage>(file); }

}  // namespace hall
