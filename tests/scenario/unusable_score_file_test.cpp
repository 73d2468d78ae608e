// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs where KRABLO.HST is something the game cannot use: a directory, a pipe, a link out
// of its directory, a file it may not read or write, a directory it may not write. Each time the
// games are played and the table shown as on a good disk, and nothing there is lost or changed.
// Root is refused by the machine's own checks; where the tests run as root they run each case
// again as the user nobody, whom the kernel refuses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using krablo_test::ReadWholeFile;

constexpr uid_t kNobody = 65534;

// Two games, the second with no key pressed, then the table they made, then the exit.
std::string TwoGamesScript(const std::string& table_dump) {
  // The key after each look ends it; the second key ends the table that follows.
  return "wait 1500ms\npress Enter\nwait 2s\npress Left\npress Left\npress Right\nwait 500ms\npress Esc\nwait 3s\n"
         "press Space\nwait 1s\npress Space\nwait 1s\npress Enter\nwait 2s\npress Esc\nwait 3s\npress Space\nwait 1s\n"
         "dump " + table_dump + "\n" + krablo_test::kLeaveFromTheTable;
}

// Everything under `root`, one line an entry: kind, permissions, and the bytes or the link.
std::string Snapshot(const std::string& root) {
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    std::string line = fs::relative(entry.path(), root).string() + " " +
                       std::to_string(static_cast<int>(status.type())) + " " +
                       std::to_string(static_cast<unsigned>(status.permissions()));
    if (status.type() == fs::file_type::symlink) line += " -> " + fs::read_symlink(entry.path()).string();
    if (status.type() == fs::file_type::regular) line += " " + ReadWholeFile(entry.path().string());
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A run of the headless program whose directory is `disk` inside a scratch directory: the
// script, the trace, the outputs and the table dump stay outside it, in `outside`.
struct DiskRun {
  krablo_test::ScratchDirectory scratch;
  std::string disk = scratch.File("disk");
  std::string outside = scratch.File("outside");
  int status = -1;
  std::string errors;

  DiskRun() {
    fs::create_directory(disk);
    fs::create_directory(outside);
  }
  // As the user `as` (root's tests only) when `as` is not the runner's own, who then owns all
  // but, if `score_file_stays_roots`, the score file.
  void Play(uid_t as, bool score_file_stays_roots = false) {
    std::ofstream(outside + "/script") << TwoGamesScript(outside + "/table");
    std::string command = "cd '" + disk + "' && ";
    if (as != ::geteuid()) {
      ::chmod(scratch.path().c_str(), 0755);
      for (const auto& entry : fs::recursive_directory_iterator(scratch.path()))
        ::lchown(entry.path().c_str(), as, as);
      ::lchown(scratch.path().c_str(), as, as);
      if (score_file_stays_roots) ::lchown((disk + "/KRABLO.HST").c_str(), 0, 0);
      command += "setpriv --reuid=" + std::to_string(as) + " --regid=" + std::to_string(as) + " --clear-groups ";
    }
    command += std::string("'") + KRABLO_HEADLESS_BINARY + "' --script '" + outside + "/script' >'" + outside +
               "/stdout' 2>'" + outside + "/stderr'";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    errors = ReadWholeFile(outside + "/stderr");
  }
  std::string Table() const { return ReadWholeFile(outside + "/table"); }
};

// A score file with one game on it, from a run of its own.
std::string GoodScoreFile() {
  static const std::string bytes = [] {
    const auto run = krablo_test::RunHeadless("wait 1500ms\npress Enter\nwait 2s\npress Up\nwait 500ms\n" +
                                              std::string(krablo_test::kQuitGameAndLeave));
    return ReadWholeFile(run.directory + "/KRABLO.HST");
  }();
  return bytes;
}

void PutGoodFile(const std::string& path, fs::perms permissions = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << GoodScoreFile();
  fs::permissions(path, permissions);
}

struct Case {
  const char* what;
  // Sets up the program's directory and `outside`, the part of the scratch directory the
  // program must never touch.
  std::function<void(const std::string& disk, const std::string& outside)> prepare;
  // The disk that shows the same table and ends with the same file when nothing goes wrong.
  bool reference_has_good_file = false;
  // Root's file, given to another user to play with: only root's tests have it.
  bool someone_elses = false;
};

const Case kCases[] = {
    {"a directory", [](const std::string& disk,
                       const std::string&) { fs::create_directory(disk + "/KRABLO.HST");
                                             PutGoodFile(disk + "/KRABLO.HST/KRABLO.HST"); }},
    {"a pipe", [](const std::string& disk, const std::string&) { ::mkfifo((disk + "/KRABLO.HST").c_str(), 0666); }},
    {"a link out of the directory",
     [](const std::string& disk, const std::string& outside) {
       PutGoodFile(outside + "/theirs.hst");
       fs::create_symlink(outside + "/theirs.hst", disk + "/KRABLO.HST");
     }},
    {"a link to a name missing elsewhere",
     [](const std::string& disk, const std::string& outside) {
       fs::create_symlink(outside + "/made.hst", disk + "/KRABLO.HST");
     }},
    {"a file without read permission",
     [](const std::string& disk, const std::string&) { PutGoodFile(disk + "/KRABLO.HST", fs::perms(0200)); }},
    {"a file without write permission",
     [](const std::string& disk, const std::string&) { PutGoodFile(disk + "/KRABLO.HST", fs::perms(0444)); }},
    {"a file without any permission",
     [](const std::string& disk, const std::string&) { PutGoodFile(disk + "/KRABLO.HST", fs::perms(0)); }},
    {"someone else's file",
     [](const std::string& disk, const std::string&) { PutGoodFile(disk + "/KRABLO.HST", fs::perms(0644)); },
     false, true},
    {"missing, in a read-only directory",
     [](const std::string& disk, const std::string&) { fs::permissions(disk, fs::perms(0555)); }},
    {"a good file, in a read-only directory",
     [](const std::string& disk, const std::string&) {
       PutGoodFile(disk + "/KRABLO.HST");
       fs::permissions(disk, fs::perms(0555));
     },
     true},
};

// Who runs the cases: the tests' own user, and nobody as well where root can become nobody.
std::vector<uid_t> Players() {
  std::vector<uid_t> players{::geteuid()};
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") == 0) players.push_back(kNobody);
  return players;
}

TEST(UnusableScoreFile, TheGamesArePlayedAndTabledAndNothingThereIsLost) {
  for (const bool good_file : {false, true}) {
    DiskRun reference;
    if (good_file) PutGoodFile(reference.disk + "/KRABLO.HST");
    reference.Play(::geteuid());
    ASSERT_EQ(reference.status, 0) << reference.errors;
    ASSERT_EQ(reference.Table().size(), 64768u);
    EXPECT_EQ(static_cast<uint8_t>(reference.Table()[30 * 320 + 6]), 25) << "the last game on a raised bar";

    for (const Case& c : kCases) {
      if (c.reference_has_good_file != good_file) continue;
      for (const uid_t player : Players()) {
        if (c.someone_elses && player == ::geteuid()) continue;
        SCOPED_TRACE(std::string(c.what) + (player == kNobody ? ", as nobody" : ""));
        DiskRun run;
        c.prepare(run.disk, run.outside);
        const std::string disk_before = Snapshot(run.disk);
        const std::string outside_before = Snapshot(run.outside);
        run.Play(player, c.someone_elses);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(run.Table() == reference.Table()) << "the table shown is not the one a good disk shows";
        fs::permissions(run.disk, fs::perms(0755));
        if (good_file) {
          EXPECT_EQ(ReadWholeFile(run.disk + "/KRABLO.HST"), ReadWholeFile(reference.disk + "/KRABLO.HST"))
              << "the file is written where it lies, as a good disk has it";
        } else {
          EXPECT_EQ(Snapshot(run.disk), disk_before) << "the program's directory changed";
        }
        // The outputs of the run itself are no part of what the program may touch.
        for (const char* output : {"/script", "/stdout", "/stderr", "/table"}) fs::remove(run.outside + output);
        EXPECT_EQ(Snapshot(run.outside), outside_before) << "something outside the directory changed";
      }
    }
  }
}

}  // namespace
