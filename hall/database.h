// SPDX-License-Identifier: GPL-3.0-or-later
// What the storage needs of a database: its dialect's schema moved on, the hall's statements
// prepared once and run with values bound, and transactions. SQLite and PostgreSQL are behind it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hall/schema.h"

namespace hall {

// A value bound to a statement or read from a row.
struct Value {
  enum class Kind { Null, Int, Real, Text, Bytes };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // Text and Bytes

  static Value Of(int64_t v) { return {Kind::Int, v, 0, {}}; }
  static Value Of(double v) { return {Kind::Real, 0, v, {}}; }
  static Value Of(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
  static Value OfBytes(const std::optional<std::string>& v) {
    return v ? Value{Kind::Bytes, 0, 0, *v} : Value{};
  }
};
using Row = std::vector<Value>;

class Database {
 public:
  virtual ~Database() = default;
  // Rows of one of the hall's statements with `values` bound to its parameters in order.
  virtual std::vector<Row> Run(Query query, const std::vector<Value>& values) = 0;
  // A transaction that takes the write lock at once (SQLite) or at the first write (PostgreSQL).
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
};

// Opened with the schema moved on to the newest migration.
std::unique_ptr<Database> OpenSqlite(const std::string& file);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace hall
