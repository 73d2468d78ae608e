// SPDX-License-Identifier: GPL-3.0-or-later
// The hall's HTTP server: the API, the board as a page, and the web page's files.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "hall/storage.h"
#include "hall/verifier.h"

namespace httplib {
class Server;
}

namespace hall {

struct ServerLimits {
  size_t largest_body = 1 << 20;
  size_t verifiers = 1;
  size_t queue = 16;
  size_t submissions_per_window = 30;  // per address
  std::chrono::seconds rate_window{60};
  std::chrono::seconds read_timeout{10};
  std::chrono::seconds write_timeout{10};
};

struct ServerConfig {
  ServerLimits limits;
  VerifierLimits verifier;
  std::string site;  // the web page's files; empty: none
  // The wall clock that says which day it is; a test sets its own.
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
};

class HallServer {
 public:
  HallServer(ServerConfig config, Storage& storage);
  ~HallServer();
  // Binds to `host`:`port` (0: any free port); the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop.
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hall
