// Two programs on one score file: one waits at the title while the other plays a game that
// enters the table, and each leaves in its turn. Whichever leaves last, the file holds every
// entry either of them made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using krablo_test::ReadFileBytes;

// A headless program in `folder` whose script it reads as the test writes it.
class FedProgram {
 public:
  explicit FedProgram(const std::string& folder)
      : pipe_(::popen(("cd '" + folder + "' && '" + KRABLO_HEADLESS_BINARY + "' --script - >/dev/null 2>&1").c_str(),
                      "w")) {}
  ~FedProgram() { Finish(); }
  // Hands over `lines` and lets the program run through them (it then waits for more).
  void Feed(const std::string& lines) {
    std::fputs(lines.c_str(), pipe_);
    std::fflush(pipe_);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  // The script ends; the program runs on to its exit.
  int Finish() {
    if (pipe_ == nullptr) return status_;
    status_ = ::pclose(std::exchange(pipe_, nullptr));
    return status_;
  }

 private:
  FILE* pipe_;
  int status_ = -1;
};

// The runner reads the script one key ahead of the machine: it waits for more at the Shift.
constexpr char kToTheTitle[] = "wait 1500ms\npress LeftShift\n";
// A game under the name typed, its first piece turned; then its end with Esc, the look cut
// short, and the table that follows left back to the title.
std::string GameStartAs(const std::string& name) {
  return "type " + name + "\npress Enter\nwait 2s\npress Up\nwait 500ms\n";
}
constexpr char kGameEnd[] = "press Esc\nwait 3s\npress Space\nwait 1s\npress Esc\nwait 1s\n";
constexpr char kLeave[] = "press Esc\nwait 3s\n";

// The names on the table the file holds, best first.
std::vector<std::string> NamesOnFile(const std::string& folder) {
  std::vector<uint8_t> bytes = ReadFileBytes(folder + "/KRABLO.HST");
  if (bytes.size() != kScoreFileBytes) return {"(no score file)"};
  uint8_t* table = bytes.data() + kScoreFileBytes - kTableBytes;
  Scramble(table, TableKey.data(), kTableBytes);
  std::vector<std::string> names;
  for (size_t row = 0; row < kTableRows; ++row) {
    const uint8_t* entry = table + row * kEntryBytes;
    if (entry[0] > 0) names.emplace_back(reinterpret_cast<const char*>(entry + 1), entry[0]);
  }
  return names;
}

TEST(SharedFolder, TheProgramThatLeavesLastKeepsTheOthersEntry) {
  for (const bool waiter_leaves_last : {true, false}) {
    SCOPED_TRACE(waiter_leaves_last ? "the waiting program leaves last" : "the playing program leaves last");
    krablo_test::ScratchDirectory folder;
    {
      FedProgram first(folder.path());
      first.Feed(std::string(kToTheTitle) + GameStartAs("Old") + kGameEnd + kLeave);
      ASSERT_EQ(first.Finish(), 0);
    }
    ASSERT_EQ(NamesOnFile(folder.path()), std::vector<std::string>{"Old"});

    FedProgram waiter(folder.path()), player(folder.path());
    waiter.Feed(kToTheTitle);
    player.Feed(std::string(kToTheTitle) + GameStartAs("New"));
    if (waiter_leaves_last) {
      player.Feed(std::string(kGameEnd) + kLeave);
      EXPECT_EQ(player.Finish(), 0);
      waiter.Feed(kLeave);
      EXPECT_EQ(waiter.Finish(), 0);
    } else {
      waiter.Feed(kLeave);
      EXPECT_EQ(waiter.Finish(), 0);
      player.Feed(std::string(kGameEnd) + kLeave);
      EXPECT_EQ(player.Finish(), 0);
    }
    // The name typed goes on the end of the one the file held.
    EXPECT_EQ(NamesOnFile(folder.path()), (std::vector<std::string>{"OldNew", "Old"}));
  }
}

}  // namespace
