// SPDX-License-Identifier: GPL-3.0-or-later
// A PostgreSQL server of the test's own: initdb and pg_ctl in a scratch folder, reached by a
// unix socket in that folder alone (no TCP). As root it runs as nobody, since PostgreSQL
// refuses root.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

namespace hall_test {

class PostgresCluster {
 public:
  // The one cluster of the test run, started on first use; nullptr with `why` when there is
  // no PostgreSQL here or it would not start.
  static PostgresCluster* Shared(std::string& why);
  ~PostgresCluster();

  // A new empty database's URL.
  std::string NewDatabase();

 private:
  PostgresCluster(std::string folder, std::string pg_ctl) : folder_(std::move(folder)), pg_ctl_(std::move(pg_ctl)) {}
  std::string Url(const std::string& database) const;

  std::string folder_;
  std::string pg_ctl_;
  int databases_ = 0;
};

// Skips the test where PostgreSQL is not installed, fails it under CI (CI set).
#define HALL_POSTGRES_OR_SKIP(cluster)                                       \
  std::string postgres_missing;                                              \
  hall_test::PostgresCluster* cluster = hall_test::PostgresCluster::Shared(postgres_missing); \
  if (cluster == nullptr) {                                                  \
    if (std::getenv("CI") != nullptr) FAIL() << postgres_missing;            \
    GTEST_SKIP() << postgres_missing;                                        \
  }

}  // namespace hall_test
