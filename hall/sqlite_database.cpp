// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite in one file: WAL so that board reads go on beside a write, the schema's version in
// user_version, each statement prepared once and reset after each run.
#include <sqlite3.h>

#include <array>
#include <stdexcept>

#include "hall/database.h"

namespace hall {
namespace {

// Runs the hall's numbered queries over one SQLite connection, binding Values to parameters and
// copying result columns back into Values. The constructor migrates before it prepares the
// statements, because preparing one needs its tables to exist. Run then picks a statement by the
// query's number. The class has no lock, and calls share the connection and its statements, so the
// caller must let in one at a time, as SqlStorage does with its mutex.
class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle, which carries the reason and has to be
      // closed. The text belongs to the connection, so it is copied first.
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 5000);
    // foreign_keys holds for this connection only and is ignored inside a transaction, so it is
    // set before Migrate begins one. With WAL, synchronous=NORMAL may lose the latest commits in a
    // power cut but keeps the database consistent.
    Execute("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    Migrate();
    // Relies on Query's values running from 0 to kQueryCount - 1 without gaps.
    for (size_t i = 0; i < kQueryCount; ++i) {
      const std::string sql = QueryText(static_cast<Query>(i), Dialect::Sqlite);
      if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK) {
        Fail();
      }
    }
  }
  ~SqliteDatabase() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  std::vector<Row> Run(Query query, const std::vector<Value>& values) override {
    sqlite3_stmt* statement = statements_[static_cast<size_t>(query)];
    // Resets the statement on the way out, by exception too; SQLite refuses to bind to one that
    // has been stepped and not reset.
    const Reset reset{statement};
    for (size_t i = 0; i < values.size(); ++i) Bind(statement, static_cast<int>(i + 1), values[i]);
    std::vector<Row> rows;
    for (int result; (result = sqlite3_step(statement)) != SQLITE_DONE;) {
      if (result != SQLITE_ROW) Fail();
      rows.push_back(RowOf(statement));
    }
    return rows;
  }

  // Takes the write lock at the start, so a transaction that reads before it writes cannot fail
  // halfway on getting the lock.
  void Begin() override { Execute("BEGIN IMMEDIATE"); }
  void Commit() override { Execute("COMMIT"); }
  // Ignores the result, since it is called while another error is being handled and SQLite may
  // have rolled back already.
  void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  struct Reset {
    sqlite3_stmt* statement;
    ~Reset() {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  };

  void Bind(sqlite3_stmt* statement, int index, const Value& v) {
    const auto size = static_cast<int>(v.text.size());
    switch (v.kind) {
      case Value::Kind::Null: Check(sqlite3_bind_null(statement, index)); break;
      case Value::Kind::Int: Check(sqlite3_bind_int64(statement, index, v.integer)); break;
      case Value::Kind::Real: Check(sqlite3_bind_double(statement, index, v.real)); break;
      // SQLITE_TRANSIENT has SQLite copy the bytes, so the binding does not depend on the caller's
      // string.
      case Value::Kind::Text: Check(sqlite3_bind_text(statement, index, v.text.data(), size, SQLITE_TRANSIENT)); break;
      case Value::Kind::Bytes: Check(sqlite3_bind_blob(statement, index, v.text.data(), size, SQLITE_TRANSIENT)); break;
    }
  }

  static Row RowOf(sqlite3_stmt* statement) {
    Row row(static_cast<size_t>(sqlite3_column_count(statement)));
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      Value& v = row[static_cast<size_t>(c)];
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: v = Value::Of(static_cast<int64_t>(sqlite3_column_int64(statement, c))); break;
        case SQLITE_FLOAT: v = Value::Of(sqlite3_column_double(statement, c)); break;
        // Text and blobs both arrive as strings, with zero bytes kept. SQLite gives a null pointer
        // for an empty blob, which becomes an empty string.
        default: {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
          v = Value::Of(bytes == nullptr ? std::string()
                                         : std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
    }
    return row;
  }

  void Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string reason = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("sqlite: " + reason);
    }
  }

  int64_t SchemaVersion() {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK) Fail();
    const int64_t version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return version;
  }

  // Steps and version number share one transaction, so a failure leaves both as they were. At
  // version 1 with three migrations known, entries 1 and 2 run and the version becomes 3. A second
  // process starting meanwhile waits in Begin and then reads the new version.
  void Migrate() {
    const std::vector<std::string> migrations = Migrations(Dialect::Sqlite);
    const auto known = static_cast<int64_t>(migrations.size());
    Begin();
    try {
      const int64_t version = SchemaVersion();
      if (version > known) throw std::runtime_error("the database is newer than this krablo-hall");
      for (int64_t next = version; next < known; ++next) Execute(migrations[static_cast<size_t>(next)]);
      Execute("PRAGMA user_version = " + std::to_string(known));
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }

  void Check(int result) {
    if (result != SQLITE_OK) Fail();
  }
  // Reports the connection's latest error, so call it before any other SQLite call replaces that.
  [[noreturn]] void Fail() { throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kQueryCount> statements_{};
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace hall
