// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-hall: the online hall of fame, where every score is the one a replay of the
// player's own input gave.
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "hall/server.h"
#include "platform/program_options.h"
#include "platform/script/script_time.h"

namespace {

namespace fs = std::filesystem;

struct HallOptions {
  std::string data;
  std::string database;  // empty: SQLite in the data folder
  std::string listen = "127.0.0.1:8080";
  std::string scratch;  // empty: the default
  hall::ServerConfig server;
};

// Makes a parser that writes through a reference, so the field must outlive the function returned.
// A value outside low to high, both included, leaves the field as it was and gives false.
std::function<bool(const std::string&)> Count(size_t& field, size_t low, size_t high) {
  return [&field, low, high](const std::string& value) {
    const std::optional<uint64_t> n = platform::DecimalNumber(value, low, high);
    if (n) field = static_cast<size_t>(*n);
    return n.has_value();
  };
}

// Goes through Count with a local number because the field is a long, and copies it over only once
// it has been accepted.
std::function<bool(const std::string&)> Seconds(long& field) {
  return [&field](const std::string& value) {
    size_t n = 0;
    if (!Count(n, 1, 86400)(value)) return false;
    field = static_cast<long>(n);
    return true;
  };
}

// The callbacks keep references into `o`, so it must outlive the interface returned. An option
// that isn't given leaves the default already in `o`, which is why main sets the computed defaults
// before calling this.
platform::ProgramInterface HallInterface(HallOptions& o) {
  hall::ServerLimits& limits = o.server.limits;
  hall::VerifierLimits& verifier = o.server.verifier;
  platform::ProgramInterface interface;
  interface.program = "krablo-hall";
  interface.synopsis = "--data DIR [OPTION...]";
  interface.summary = "Serves the KRABLO hall of fame: each session sent is replayed, and its games are ranked.";
  interface.options = {
      {"--data", "DIR", "keep the database (hall.sqlite) here", "a folder", [&o](const std::string& v) {
         o.data = v;
         return !v.empty();
       }},
      {"--database", "URL", "keep the games in PostgreSQL at URL instead (postgresql://...)", "a postgresql:// URL",
       [&o](const std::string& v) {
         o.database = v;
         // Searching backwards from position 0 can match only at the start, so this tests the
         // prefix alone.
         return v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0;
       }},
      {"--listen", "ADDR:PORT", "where to listen (default 127.0.0.1:8080)", "an address and a port",
       [&o](const std::string& v) {
         o.listen = v;
         // Only the presence of a colon is tested here; main splits at the last one and converts
         // the port.
         return v.rfind(':') != std::string::npos;
       }},
      {"--scratch", "DIR",
       "make the replays' scratch folders in DIR (default: a folder of this hall's\n"
       "own in /dev/shm where that is a memory filesystem, else verify in --data)",
       "a folder", [&o](const std::string& v) {
         o.scratch = v;
         return !v.empty();
       }},
      {"--site", "DIR", "serve the web page's files from DIR at /", "a folder", [&o](const std::string& v) {
         o.server.site = v;
         return true;
       }},
      {"--runner", "FILE", "the krablo-headless that verifies (default: the one beside krablo-hall)", "a file",
       [&verifier](const std::string& v) {
         verifier.runner = v;
         return true;
       }},
      {"--verifiers", "N", "replays at a time (default: the number of cores)", "1 to 1024",
       Count(limits.verifiers, 1, 1024)},
      {"--queue", "N", "submissions waiting for a verifier before 503 (default 16)", "0 to 100000",
       Count(limits.queue, 0, 100000)},
      {"--rate", "N", "submissions a minute from one address before 429 (default 30)", "1 to 1000000",
       Count(limits.submissions_per_window, 1, 1000000)},
      {"--largest-body", "BYTES", "the largest request body before 413 (default 1 MiB)", "1 to 1073741824",
       Count(limits.largest_body, 1, 1u << 30)},
      {"--verify-until", "TIME", "the machine time a replay may run (default 14400s)", "a time such as 3600s",
       [&verifier](const std::string& v) {
         const std::optional<platform::Clocks> until = platform::script::ParseTime(v);
         if (until) verifier.until = *until;
         return until.has_value();
       }},
      {"--verify-cpu", "SECONDS", "CPU seconds a replay may use (default 60)", "1 to 86400", Seconds(verifier.cpu_seconds)},
      {"--verify-wall", "SECONDS", "wall seconds a replay may take (default 120)", "1 to 86400",
       Seconds(verifier.wall_seconds)},
      {"--verify-memory", "MIB", "memory a replay may map (default 512; 0 for no limit)", "0 to 1048576",
       [&verifier](const std::string& v) {
         size_t n = 0;
         // Zero has to pass here, as it stands for no limit; the upper bound 1 << 20 is the
         // 1048576 of the help text.
         if (!Count(n, 0, 1 << 20)(v)) return false;
         verifier.memory_mib = static_cast<long>(n);
         return true;
       }},
  };
  // The folder is asked for with --database too, since ScratchParent can fall back to a place
  // inside it.
  interface.check_together = [&o] { return o.data.empty() ? std::string("--data DIR is needed") : std::string(); };
  return interface;
}

// A signal handler is handed nothing but the signal's number, so the server it must stop is
// reached through this global. It is null until the server is bound and again after Serve returns.
hall::HallServer* running = nullptr;

void StopOnSignal(int) {
  if (running != nullptr) running->Stop();
}

// Where the replays' folders go, and the folder of this hall's own it made for them. A replay's
// folder holds only the score file the game keeps, thrown away after: in memory it spares the
// disk a file's making and removal and the game's syncs for each submission.
class ScratchParent {
 public:
  // Takes the first that applies: the folder given with --scratch, a new one in /dev/shm if that
  // is a tmpfs, or "verify" in the data folder. Only the second sets made_, which marks the folder
  // as this object's to delete.
  explicit ScratchParent(const HallOptions& options) {
    if (!options.scratch.empty()) {
      path_ = options.scratch;
    } else if (struct statfs memory {}; statfs("/dev/shm", &memory) == 0 && memory.f_type == TMPFS_MAGIC) {
      std::string pattern = "/dev/shm/krablo-hall.XXXXXX";
      // mkdtemp replaces the six X's in place, so after it `pattern` holds the real name; the
      // unique ending keeps two halls on one machine apart.
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in /dev/shm");
      path_ = made_ = pattern;
    } else {
      path_ = options.data + "/verify";
    }
    // Makes a missing folder with its parents, and does nothing for one that exists, such as the
    // one mkdtemp just made.
    fs::create_directories(path_);
  }
  ~ScratchParent() {
    std::error_code ignored;
    // Folders named by the operator or kept under --data stay. The error_code overload reports a
    // failed removal without throwing, which a destructor must not do.
    if (!made_.empty()) fs::remove_all(made_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string made_;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "krablo-hall: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  HallOptions options;
  // hardware_concurrency may return 0 when the number of cores is unknown; at least one verifier
  // is needed for any submission to get a slot.
  options.server.limits.verifiers = std::max(1u, std::thread::hardware_concurrency());
  // The link gives the running program's own path, so the runner is found beside it whatever the
  // current folder is.
  options.server.verifier.runner = (fs::read_symlink("/proc/self/exe").parent_path() / "krablo-headless").string();
  if (const std::optional<int> status = platform::AnswerCommandLine(HallInterface(options), argc, argv)) {
    return *status;
  }
  // Writing to a client that has hung up then returns an error to the writer, where the default
  // action would end the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    // Declared first in the block, so it is destroyed last: the server and the storage are gone
    // before the scratch folder is removed.
    const ScratchParent scratch(options);
    options.server.verifier.scratch_parent = scratch.path();
    const std::unique_ptr<hall::Storage> storage = options.database.empty()
                                                       ? hall::OpenSqliteStorage(options.data + "/hall.sqlite")
                                                       : hall::OpenPostgresStorage(options.database);
    hall::HallServer server(options.server, *storage);
    // The last colon parts address from port, so "::1:8080" splits into "::1" and 8080. A port
    // that std::stoi can't read throws, and the catch below turns that into a message and status
    // 1.
    const size_t colon = options.listen.rfind(':');
    const int port = server.Bind(options.listen.substr(0, colon), std::stoi(options.listen.substr(colon + 1)));
    if (port < 0) return Fail("cannot listen on " + options.listen);
    std::printf("krablo-hall: serving http://%s:%d/\n", options.listen.substr(0, colon).c_str(), port);
    // Output to a pipe or file is buffered in full, and Serve blocks; without the flush the line
    // would not show while the hall runs.
    std::fflush(stdout);
    // Set before the handlers are installed, so the first signal they catch finds a server to
    // stop.
    running = &server;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    server.Serve();
    // Cleared before `server` is destroyed at the end of the block; a later signal then does
    // nothing.
    running = nullptr;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
