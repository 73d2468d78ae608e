// SPDX-License-Identifier: GPL-3.0-or-later
// PostgreSQL through libpq: the statements prepared by name on each connection and run with
// their values apart from the text; the schema's version in a table of its own, moved on by
// one server at a time under an advisory lock.
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "hall/database.h"

namespace hall {
namespace {

// The types libpq names by number (pg_type's oids).
constexpr Oid kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701;
// The lock belongs to the transaction, so commit or rollback releases it and no unlock is needed.
// Servers wait for each other only if they use the same number.
constexpr char kMigrationLock[] = "SELECT pg_advisory_xact_lock(4242014)";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Prepare and Run both build the name from the Query's index, so the two always agree.
std::string StatementName(size_t index) { return "hall_" + std::to_string(index); }

// Owns one libpq connection and has no lock of its own; calls on one object must not overlap, as
// libpq does not allow a connection to be used by two threads at once.
class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
    // libpq returns null only when it can't allocate the connection; a failed connection is an
    // object with a bad status, tested next.
    if (connection_ == nullptr) throw std::runtime_error("postgresql: out of memory");
    if (PQstatus(connection_) != CONNECTION_OK) Fail("cannot connect");
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);  // "already exists, skipping"
    // Must come before Prepare, since the server checks a statement's tables and columns when it
    // is prepared.
    Migrate();
    Prepare();
  }
  ~PostgresDatabase() override { PQfinish(connection_); }

  std::vector<Row> Run(Query query, const std::vector<Value>& values) override {
    Reconnect();
    std::vector<const char*> texts;
    std::vector<int> lengths, formats;
    // Sized up front because `texts` keeps pointers into these strings; growing the vector could
    // move them and leave the pointers dangling.
    std::vector<std::string> numbers(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const Value& v = values[i];
      if (v.kind == Value::Kind::Int) numbers[i] = std::to_string(v.integer);
      if (v.kind == Value::Kind::Real) numbers[i] = ToText(v.real);
      const bool text = v.kind == Value::Kind::Text || v.kind == Value::Kind::Bytes;
      // A null pointer is how libpq is told of an SQL NULL.
      texts.push_back(v.kind == Value::Kind::Null ? nullptr : text ? v.text.c_str() : numbers[i].c_str());
      lengths.push_back(static_cast<int>(text ? v.text.size() : numbers[i].size()));
      formats.push_back(v.kind == Value::Kind::Bytes ? 1 : 0);  // bytes as they are, the rest as text
    }
    // The last argument, 0, asks for the results as text, which ValueOf relies on.
    const Result result(PQexecPrepared(connection_, StatementName(static_cast<size_t>(query)).c_str(),
                                       static_cast<int>(values.size()), texts.data(), lengths.data(), formats.data(), 0),
                        PQclear);
    Check(result.get());
    return RowsOf(result.get());
  }

  void Begin() override { Execute("BEGIN"); }
  void Commit() override { Execute("COMMIT"); }
  // The result is dropped unchecked: this runs while another error is being handled, and must not
  // throw over it.
  void Rollback() noexcept override { PQclear(PQexec(connection_, "ROLLBACK")); }

 private:
  static std::string ToText(double value) {
    char text[32];
    // Seventeen significant digits bring any finite double back exactly: 0.1 is sent as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }

  static Value ValueOf(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return {};
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
      case kInt2: case kInt4: case kInt8: return Value::Of(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
      case kFloat4: case kFloat8: return Value::Of(std::strtod(text, nullptr));
      case kBytea: {
        size_t size = 0;
        // Bytes arrive in their escaped text form. The decoded buffer is libpq's to free, and its
        // size is needed because the bytes may include zeros.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (bytes == nullptr) throw std::runtime_error("postgresql: out of memory");
        Value v = Value::OfBytes(std::string(reinterpret_cast<const char*>(bytes), size));
        PQfreemem(bytes);
        return v;
      }
      // Types not listed become Text, NUMERIC among them, which is why the rank in the queries is
      // cast to BIGINT.
      default: return Value::Of(std::string(text, static_cast<size_t>(PQgetlength(result, row, column))));
    }
  }

  static std::vector<Row> RowsOf(const PGresult* result) {
    std::vector<Row> rows(static_cast<size_t>(PQntuples(result)));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 0; c < PQnfields(result); ++c) rows[static_cast<size_t>(r)].push_back(ValueOf(result, r, c));
    }
    return rows;
  }

  // A connection the database dropped is made again, with its statements.
  void Reconnect() {
    // PQstatus gives the last known state without asking the server, so a drop shows here only
    // after some call has run into it.
    if (PQstatus(connection_) == CONNECTION_OK) return;
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) Fail("cannot connect again");
    // Prepared statements belong to the session and are gone with the old one.
    Prepare();
  }

  void Prepare() {
    for (size_t i = 0; i < kQueryCount; ++i) {
      const std::string sql = QueryText(static_cast<Query>(i), Dialect::Postgres);
      // No parameter types are given, so the server infers them from each statement.
      const Result result(PQprepare(connection_, StatementName(i).c_str(), sql.c_str(), 0, nullptr), PQclear);
      Check(result.get());
    }
  }

  // Moves the schema on in one transaction; a second server waits at the lock, then finds it done.
  void Migrate() {
    const std::vector<std::string> migrations = Migrations(Dialect::Postgres);
    const auto known = static_cast<int64_t>(migrations.size());
    Begin();
    try {
      // Taken before the version is read; otherwise two servers could both see the old version and
      // run the same migrations.
      Execute(kMigrationLock);
      Execute("CREATE TABLE IF NOT EXISTS hall_schema (version BIGINT NOT NULL)");
      const Result found(PQexec(connection_, "SELECT version FROM hall_schema"), PQclear);
      Check(found.get());
      // A new database has no row, which counts as version 0, so every migration runs.
      const int64_t version = PQntuples(found.get()) == 0 ? 0 : std::strtoll(PQgetvalue(found.get(), 0, 0), nullptr, 10);
      if (version > known) throw std::runtime_error("the database is newer than this krablo-hall");
      // The version is the number of migrations already applied: at version 1 with 3 known, the
      // entries at index 1 and 2 run.
      for (int64_t next = version; next < known; ++next) Execute(migrations[static_cast<size_t>(next)]);
      Execute("DELETE FROM hall_schema");
      Execute("INSERT INTO hall_schema VALUES (" + std::to_string(known) + ")");
      Commit();
    } catch (...) {
      // PostgreSQL undoes table changes too, so a failed migration leaves the schema as it was.
      Rollback();
      throw;
    }
  }

  // A statement of the hall's own text, with no value in it.
  void Execute(const std::string& sql) {
    // PQexec accepts several statements in one string, which the migrations need.
    const Result result(PQexec(connection_, sql.c_str()), PQclear);
    Check(result.get());
  }

  // A statement that returns rows ends in PGRES_TUPLES_OK and others in PGRES_COMMAND_OK. A null
  // result reads as a fatal error, and its message then comes from the connection.
  void Check(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      throw std::runtime_error(std::string("postgresql: ") +
                               (result ? PQresultErrorMessage(result) : PQerrorMessage(connection_)));
    }
  }
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("postgresql: " + what + ": " + PQerrorMessage(connection_));
  }

  PGconn* connection_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) { return std::make_unique<PostgresDatabase>(url); }

}  // namespace hall
