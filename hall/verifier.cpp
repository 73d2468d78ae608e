// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/script/script_time.h"

namespace hall {
namespace {

namespace fs = std::filesystem;

constexpr int kPoweredOff = 124;
constexpr int kRunnerRefused = 2;
constexpr rlim_t kLargestFile = 1 << 20;  // the games file and the score file are far smaller
constexpr rlim_t kMostFiles = 16;

// Removed with everything in it, however the run went. The game keeps its score file here.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent) {
    std::string pattern = parent + "/verify.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder in " + parent);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A descriptor of the server's, closed on exec, numbered past the three a child's standard
// files take, so that placing those never closes another of them.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd < 0 || fd > 2 ? fd : fcntl(fd, F_DUPFD_CLOEXEC, 3)) {
    if (fd >= 0 && fd <= 2) close(fd);
    if (fd_ < 0) throw std::runtime_error("no descriptor for a verifier");
  }
  ~Descriptor() { close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A file in memory alone: what the runner reads and writes passes no disk, and needs no name
// to be made, found or removed. The runner's limit on a file's size holds for it too.
class MemoryFile : public Descriptor {
 public:
  explicit MemoryFile(const char* name) : Descriptor(memfd_create(name, MFD_CLOEXEC)) {}

  void Write(const std::string& bytes) const {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = pwrite(fd(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) throw std::runtime_error("cannot write a verifier's input");
      done += static_cast<size_t>(n);
    }
  }

  // What was written, up to `most` bytes.
  std::string Read(size_t most) const {
    struct stat status {};
    if (fstat(fd(), &status) != 0) return {};
    std::string bytes(std::min(most, static_cast<size_t>(status.st_size)), '\0');
    const ssize_t n = pread(fd(), bytes.data(), bytes.size(), 0);
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
  }
};

// The files a runner is given: the recording as its standard input, its standard error and
// the games it finished in memory, nothing on its standard output.
struct RunnerFiles {
  MemoryFile recording{"recording"};
  MemoryFile errors{"errors"};
  MemoryFile games{"games"};
  Descriptor nothing{open("/dev/null", O_RDWR | O_CLOEXEC)};
};

// The runner opens the games by a name of its own descriptor (/proc is there on any Linux
// that runs a server).
constexpr int kGamesDescriptor = 3;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void Limit(int resource, rlim_t value, rlim_t hard_value) {
  const rlimit limit{value, hard_value};
  setrlimit(resource, &limit);
}

void Limit(int resource, rlim_t value) { Limit(resource, value, value); }

// `from` as the child's descriptor `to`, left open across exec.
void Place(int from, int to) {
  if (from == to) {
    fcntl(to, F_SETFD, 0);
  } else {
    dup2(from, to);
  }
}

// In the child, between vfork and exec: only system calls, on nothing but its own stack.
[[noreturn]] void RunChild(const VerifierLimits& limits, const std::string& folder, const RunnerFiles& files,
                           const char* const* argv) {
  if (chdir(folder.c_str()) != 0) _exit(127);
  // Every source is past 2, so the first three leave the others in place.
  Place(files.recording.fd(), 0);
  Place(files.nothing.fd(), 1);
  Place(files.errors.fd(), 2);
  Place(files.games.fd(), kGamesDescriptor);
  close_range(kGamesDescriptor + 1, ~0U, 0);
  // SIGXCPU at the limit says why the replay ended; a second later SIGKILL, should it go on.
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds), static_cast<rlim_t>(limits.cpu_seconds) + 1);
  if (limits.memory_mib > 0) Limit(RLIMIT_AS, static_cast<rlim_t>(limits.memory_mib) << 20);
  Limit(RLIMIT_FSIZE, kLargestFile);
  Limit(RLIMIT_NOFILE, kMostFiles);
  Limit(RLIMIT_CORE, 0);
  static const char* const kNoEnvironment[] = {nullptr};
  execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(kNoEnvironment));
  _exit(127);
}

// Whether `child` ended before `deadline`: its pidfd wakes the server once, when it does. A
// kernel without pidfds (older than Linux 5.3) cannot bound the wait, so the child is stopped.
bool EndsBefore(pid_t child, std::chrono::steady_clock::time_point deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (pidfd < 0) return false;
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{pidfd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 60'000))) > 0) {
      ended = true;
      break;
    }
  }
  close(pidfd);
  return ended;
}

// The child's wait status, or nullopt when the wall time ran out first (it is killed then).
std::optional<int> WaitFor(pid_t child, long wall_seconds) {
  const bool ended = EndsBefore(child, std::chrono::steady_clock::now() + std::chrono::seconds(wall_seconds));
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return std::nullopt;
  return status;
}

Game GameFromLine(const nlohmann::json& line) {
  Game g;
  g.name = line.at("name").get<std::string>();
  g.score = line.at("score").get<int64_t>();
  g.lines = line.at("lines").get<int64_t>();
  g.level = line.at("level").get<int64_t>();
  g.crushed = line.at("crushed").get<int64_t>();
  g.keys = line.at("keys").get<int64_t>();
  g.crush = line.at("crush").get<std::string>() == "on";
  g.start_level = line.at("start_level").get<int64_t>();
  g.start_height = line.at("start_height").get<int64_t>();
  g.started_ms = line.at("started_ms").get<double>();
  g.ended_ms = line.at("ended_ms").get<double>();
  return g;
}

std::vector<Game> GamesIn(const MemoryFile& file) {
  std::istringstream lines(file.Read(kLargestFile));
  std::vector<Game> games;
  for (std::string line; std::getline(lines, line);) games.push_back(GameFromLine(nlohmann::json::parse(line)));
  return games;
}

// The runner's first line on standard error, without its program name.
std::string RunnerMessage(const MemoryFile& errors) {
  std::string text = errors.Read(4096);
  text = text.substr(0, text.find('\n'));
  const std::string prefix = "krablo-headless: ";
  if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  return text;
}

// A session sent at a game over ends with the player's last key, which can come long before
// that game over: a game left alone goes on until its pieces fill the well, about a minute and
// a half at the slowest level from an empty one. The grace covers that twice over; the
// machine idles at the table for the rest of it, which costs the replay next to nothing.
constexpr platform::Clocks kGrace = 180 * platform::kPitHz;

// How far the replay runs: a session sent at a game over has no end (the program is still on),
// so the replay runs kGrace past its last input, and one that ends with the program leaving
// ends before that. The limit caps it; a recording with input past the limit is too long.
struct ReplayEnd {
  platform::Clocks until = 0;
  bool input_cut = false;
};

ReplayEnd ReplayEndOf(platform::Clocks last, platform::Clocks limit) {
  return {std::min(last + kGrace, limit), last > limit};
}

Verdict Judge(int status, const RunnerFiles& files, const ReplayEnd& end) {
  if (WIFSIGNALED(status)) {
    return {Verdict::Kind::LimitReached, {}, WTERMSIG(status) == SIGXCPU ? "the replay used up its CPU time"
                                                                          : "the replay went past its limits"};
  }
  const int code = WEXITSTATUS(status);
  if (code == kRunnerRefused) return {Verdict::Kind::BadRecording, {}, RunnerMessage(files.errors)};
  if (code == kPoweredOff && end.input_cut) return {Verdict::Kind::LimitReached, {}, "the replay ran past its machine time"};
  if (code != 0 && code != kPoweredOff) {
    return {Verdict::Kind::Failed, {}, "the replay failed (status " + std::to_string(code) + ")"};
  }
  std::vector<Game> games = GamesIn(files.games);
  if (games.empty()) return {Verdict::Kind::BadRecording, {}, "the recording finishes no game"};
  return {Verdict::Kind::Games, std::move(games), ""};
}

// The runner would write a shot or a dump wherever the line says: a recording has none. The
// game's own words could turn on its hidden switches, which change its rules: a game for the
// board is played as the game starts without them.
std::optional<std::string> RefusedScript(const std::vector<platform::script::ScriptAction>& actions) {
  using platform::script::ScriptAction;
  for (const ScriptAction& action : actions) {
    if (action.kind == ScriptAction::Kind::Shot || action.kind == ScriptAction::Kind::Dump) {
      return "a recording holds input only, no shot or dump";
    }
    if (action.kind == ScriptAction::Kind::Words && !action.words.empty()) {
      return "the hall takes games played without words on the game's command line";
    }
  }
  return std::nullopt;
}

}  // namespace

Verdict Verify(const VerifierLimits& limits, const Session& session, const Recording& recording) {
  if (std::optional<std::string> refusal = RefusedScript(recording.actions)) {
    return {Verdict::Kind::BadRecording, {}, *refusal};
  }
  const ReplayEnd end = ReplayEndOf(recording.LastTime(), limits.until);
  const ScratchFolder folder(limits.scratch_parent);
  if (session.start_hst) WriteFile(folder.path() + "/KRABLO.HST", *session.start_hst);
  const RunnerFiles files;
  files.recording.Write(session.recording);
  const std::string until = "--until=" + platform::script::ScriptTime(end.until);
  const std::string games = "--games=/proc/self/fd/" + std::to_string(kGamesDescriptor);
  const char* const argv[] = {limits.runner.c_str(), "--script=-", until.c_str(), games.c_str(), nullptr};
  // vfork: the child only sets itself up and execs, and the server's pages are not copied for
  // it (fork's copy of a busy server's page tables cost more than the replay's own start).
  const pid_t child = vfork();
  if (child < 0) return {Verdict::Kind::Failed, {}, "no verifier could be started"};
  if (child == 0) RunChild(limits, folder.path(), files, argv);
  const std::optional<int> status = WaitFor(child, limits.wall_seconds);
  if (!status) return {Verdict::Kind::LimitReached, {}, "the replay took too long"};
  Verdict verdict = Judge(*status, files, end);
  for (Game& game : verdict.games) game.digest = recording.GameDigest(session.start_hst, game.ended_ms);
  return verdict;
}

}  // namespace hall
