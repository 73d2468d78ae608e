// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hall/postgres_cluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace hall_test {
namespace {

namespace fs = std::filesystem;

// Debian keeps the server's programs under its version's folder, off the PATH.
std::string ServerProgram(const std::string& name) {
  // With the error_code overload a missing folder gives an empty loop instead of an exception, so
  // the empty result below is the only sign that the program was not found.
  std::error_code ignored;
  for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ignored)) {
    const fs::path program = version.path() / "bin" / name;
    if (fs::exists(program)) return program.string();
  }
  return {};
}

// `command` as the user the server may run as, with its output kept in `log`.
bool RunAsServer(const std::string& command, const std::string& log) {
  // Only the command itself runs under setpriv; the redirection is done by the calling shell, so
  // the log is opened with the caller's rights.
  const std::string as = geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  return std::system((as + command + " >" + log + " 2>&1").c_str()) == 0;
}

}  // namespace

// Starting is tried once per process, and a failure is remembered, so later callers get the same
// `why` at once. The static pointer keeps ownership: callers must not delete the result, and the
// server stops when statics are destroyed at exit.
PostgresCluster* PostgresCluster::Shared(std::string& why) {
  static std::unique_ptr<PostgresCluster> cluster;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string initdb = ServerProgram("initdb"), pg_ctl = ServerProgram("pg_ctl");
    if (initdb.empty() || pg_ctl.empty()) {
      failure = "PostgreSQL's server is not installed (Debian's postgresql)";
    } else {
      std::string folder = "/tmp/krablo-pg-XXXXXX";  // short: a socket's path has a small limit
      if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no scratch folder for PostgreSQL");
      // mkdtemp makes the folder for its owner alone, so nobody must own it before initdb can
      // create the data in it.
      if (geteuid() == 0 && std::system(("chown nobody:nogroup " + folder).c_str()) != 0) {
        throw std::runtime_error("cannot give " + folder + " to nobody");
      }
      const std::string data = folder + "/data";
      // The start needs the data folder initdb makes, and -w holds pg_ctl until the server accepts
      // connections, so the cluster is usable as soon as it is returned. Running without fsync is
      // fine as the data is thrown away.
      if (RunAsServer(initdb + " -D " + data + " -U hall --auth=trust -E UTF8 --no-locale", folder + "/initdb.log") &&
          RunAsServer(pg_ctl + " -D " + data + " -l " + folder + "/server.log -w -o \"-c listen_addresses='' -k " +
                          folder + " -c fsync=off\" start",
                      folder + "/pg_ctl.log")) {
        cluster.reset(new PostgresCluster(folder, pg_ctl));
      } else {
        failure = "PostgreSQL did not start; its logs are in " + folder;
      }
    }
  }
  why = failure;
  return cluster.get();
}

PostgresCluster::~PostgresCluster() {
  // The server has to stop before its folder is removed under it; an immediate stop skips the
  // orderly shutdown, whose result would be deleted anyway.
  if (!pg_ctl_.empty()) RunAsServer(pg_ctl_ + " -D " + folder_ + "/data -m immediate stop", "/dev/null");
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string PostgresCluster::Url(const std::string& database) const {
  // The URL names no host before the path, and libpq takes a host parameter beginning with a slash
  // as the folder of a unix socket.
  return "postgresql:///" + database + "?host=" + folder_ + "&user=hall";
}

std::string PostgresCluster::NewDatabase() {
  // Counting up gives hall_1, hall_2 and so on, so tests sharing the server never share a
  // database. CREATE DATABASE needs a connection to an existing one, here the `postgres` that
  // initdb makes.
  const std::string name = "hall_" + std::to_string(++databases_);
  PGconn* connection = PQconnectdb(Url("postgres").c_str());
  PGresult* made = PQexec(connection, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  // The message belongs to the connection, so it is copied before PQfinish frees it. A failed
  // connection ends up here too: PQexec then gives no good result and `ok` is false.
  const std::string error = PQerrorMessage(connection);
  PQclear(made);
  PQfinish(connection);
  if (!ok) throw std::runtime_error("cannot make a database: " + error);
  return Url(name);
}

}  // namespace hall_test
