// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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

// Removed with everything in it, however the run went.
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

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path, size_t most) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(most, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(most));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child, between vfork and exec: only system calls, on nothing but its own stack.
[[noreturn]] void RunChild(const VerifierLimits& limits, const std::string& folder, const char* const* argv) {
  if (chdir(folder.c_str()) != 0) _exit(127);
  const int errors = open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int nothing = open("/dev/null", O_RDWR);
  if (errors < 0 || nothing < 0) _exit(127);
  dup2(nothing, 0);
  dup2(nothing, 1);
  dup2(errors, 2);
  close_range(3, ~0U, 0);
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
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

std::vector<Game> GamesIn(const std::string& file) {
  std::istringstream lines(ReadFile(file, kLargestFile));
  std::vector<Game> games;
  for (std::string line; std::getline(lines, line);) games.push_back(GameFromLine(nlohmann::json::parse(line)));
  return games;
}

// The runner's first line on standard error, without its program name.
std::string RunnerMessage(const std::string& folder) {
  std::string text = ReadFile(folder + "/errors", 4096);
  text = text.substr(0, text.find('\n'));
  const std::string prefix = "krablo-headless: ";
  if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  return text;
}

// Long enough for the last piece to land and game over to be reached after the player's
// last key, which is what a session sent at a game over holds last; short enough that a
// verifier is not held long by a game still going on when it was sent.
constexpr platform::Clocks kGrace = 30 * platform::kPitHz;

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

Verdict Judge(int status, const std::string& folder, const ReplayEnd& end) {
  if (WIFSIGNALED(status)) {
    return {Verdict::Kind::LimitReached, {}, WTERMSIG(status) == SIGXCPU ? "the replay used up its CPU time"
                                                                          : "the replay went past its limits"};
  }
  const int code = WEXITSTATUS(status);
  if (code == kRunnerRefused) return {Verdict::Kind::BadRecording, {}, RunnerMessage(folder)};
  if (code == kPoweredOff && end.input_cut) return {Verdict::Kind::LimitReached, {}, "the replay ran past its machine time"};
  if (code != 0 && code != kPoweredOff) {
    return {Verdict::Kind::Failed, {}, "the replay failed (status " + std::to_string(code) + ")"};
  }
  std::vector<Game> games = GamesIn(folder + "/games.jsonl");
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
  WriteFile(folder.path() + "/session.krs", session.recording);
  if (session.start_hst) WriteFile(folder.path() + "/KRABLO.HST", *session.start_hst);
  const std::string until = "--until=" + platform::script::ScriptTime(end.until);
  const char* const argv[] = {limits.runner.c_str(), "--script=session.krs", until.c_str(), "--games=games.jsonl",
                              nullptr};
  // vfork: the child only sets itself up and execs, and the server's pages are not copied for
  // it (fork's copy of a busy server's page tables cost more than the replay's own start).
  const pid_t child = vfork();
  if (child < 0) return {Verdict::Kind::Failed, {}, "no verifier could be started"};
  if (child == 0) RunChild(limits, folder.path(), argv);
  const std::optional<int> status = WaitFor(child, limits.wall_seconds);
  if (!status) return {Verdict::Kind::LimitReached, {}, "the replay took too long"};
  Verdict verdict = Judge(*status, folder.path(), end);
  for (Game& game : verdict.games) game.digest = recording.GameDigest(session.start_hst, game.ended_ms);
  return verdict;
}

}  // namespace hall
