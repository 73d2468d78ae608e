// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs on one score file: one waits at the title while the other plays a game that
// enters the table, and each leaves in its turn. Whichever leaves last, the file holds every
// entry either of them made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/score_file_names.h"
#include "tests/support/scratch_directory.h"

namespace {

// A headless program in `folder` whose script it reads as the test writes it.
class FedProgram {
 public:
  explicit FedProgram(const std::string& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    program_ = ::fork();
    if (program_ == 0) {
      ::dup2(ends[0], STDIN_FILENO);
      const int nowhere = ::open("/dev/null", O_WRONLY);
      ::dup2(nowhere, STDOUT_FILENO);
      ::dup2(nowhere, STDERR_FILENO);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execl(KRABLO_HEADLESS_BINARY, KRABLO_HEADLESS_BINARY, "--script", "-", nullptr);
      ::_exit(127);
    }
    ::close(ends[0]);
    script_ = ends[1];
  }
  ~FedProgram() { Finish(); }
  // Hands over `lines` and waits until the program has run through them and waits for more.
  void Feed(const std::string& lines) {
    ASSERT_EQ(::write(script_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WaitsForTheScript()) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the program never asked for more of its script";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The script ends; the program runs on to its exit. Its wait status.
  int Finish() {
    if (script_ < 0) return status_;
    ::close(std::exchange(script_, -1));
    ::waitpid(program_, &status_, 0);
    return status_;
  }

 private:
  // Whether the program sits in a read of its standard input, all it was given read: the
  // kernel shows the call a process waits in, with its arguments, in /proc/PID/syscall.
  bool WaitsForTheScript() const {
    int unread = 0;
    if (::ioctl(script_, FIONREAD, &unread) != 0 || unread > 0) return false;
    std::ifstream call("/proc/" + std::to_string(program_) + "/syscall");
    long number = -1;
    std::string descriptor;
    return call >> number >> descriptor && number == SYS_read && descriptor == "0x0";
  }

  pid_t program_ = -1;
  int script_ = -1;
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

std::vector<std::string> NamesOnFile(const std::string& folder) {
  return krablo_test::NamesOnFile(folder + "/KRABLO.HST");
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
