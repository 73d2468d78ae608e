// SPDX-License-Identifier: GPL-3.0-or-later
// Two real programs in one folder, each playing a game onto the table and leaving, again and
// again, one of the two killed with kill -9 at a random moment of each round: the file stays
// whole, and no entry of a game that ended, nor any entry the file held before, goes missing.
// bench/score_file_race runs it 1,000 times (KRABLO_RACE_KILLS); the tests 20 times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"
#include "tests/support/score_file_names.h"
#include "tests/support/scratch_directory.h"

namespace {

int Kills() {
  const char* wanted = std::getenv("KRABLO_RACE_KILLS");
  return wanted != nullptr ? std::atoi(wanted) : 20;
}

// A game under `name` (the name the file held taken back first), ended by Esc, its look cut
// short, the table that follows left, and the title left.
std::string GameAs(const std::string& name) {
  std::string script = "wait 1500ms\npress LeftShift\n";
  for (int i = 0; i < 8; ++i) script += "press Backspace\n";
  return script + "type " + name + "\npress Enter\nwait 2s\npress Up\nwait 500ms\n" + krablo_test::kQuitGameAndLeave +
         "\nwait 3s\n";
}

pid_t Start(const std::string& folder, const std::string& script) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(KRABLO_HEADLESS_BINARY, KRABLO_HEADLESS_BINARY, "--script", script.c_str(), nullptr);
    ::_exit(127);
  }
  return child;
}

// True when the program ran to its end, false when the kill cut it short.
bool Ended(pid_t program) {
  int status = 0;
  ::waitpid(program, &status, 0);
  if (WIFSIGNALED(status)) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return true;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(SaveRace, TwoGamesKilledAtRandomInOneFolderLoseNoEntry) {
  krablo_test::ScratchDirectory folder, scripts;
  const std::string file = folder.File("KRABLO.HST");
  std::mt19937 random(22);
  const int kills = Kills();
  int rounds_cut_short = 0, entries_checked = 0, losses = 0, fresh_tables = 0;
  for (int round = 0; round < kills; ++round) {
    std::vector<std::string> before = std::filesystem::exists(file) ? krablo_test::NamesOnFile(file)
                                                                    : std::vector<std::string>{};
    if (before.size() + 2 > kTableRows) {  // room for both, so that no entry is pushed off
      std::filesystem::remove(file);
      before.clear();
      ++fresh_tables;
    }
    const std::string names[2] = {"r" + std::to_string(round) + "a", "r" + std::to_string(round) + "b"};
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
      const std::string script = scripts.File(names[g]);
      std::ofstream(script) << GameAs(names[g]);
      games[g] = Start(folder.path(), script);
      ASSERT_GT(games[g], 0) << std::strerror(errno);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 10000)(random));
    const int victim = static_cast<int>(random() % 2);
    ::kill(games[victim], SIGKILL);
    const bool ended[2] = {Ended(games[0]), Ended(games[1])};
    rounds_cut_short += !ended[victim];

    ASSERT_EQ(krablo_test::ReadFileBytes(file).size(), kScoreFileBytes) << "round " << round;
    const std::vector<std::string> after = krablo_test::NamesOnFile(file);
    std::vector<std::string> kept = before;
    for (int g = 0; g < 2; ++g) {
      if (ended[g]) kept.push_back(names[g]);
    }
    for (const std::string& name : kept) {
      ++entries_checked;
      if (!Holds(after, name)) {
        ++losses;
        ADD_FAILURE() << "round " << round << ": " << name << " is gone";
      }
    }
  }
  std::cout << kills << " rounds, " << kills << " kills (" << rounds_cut_short << " cut a game short, "
            << kills - rounds_cut_short << " came after its end); " << entries_checked << " entries checked, "
            << losses << " lost; " << fresh_tables << " fresh tables\n";
}

}  // namespace
