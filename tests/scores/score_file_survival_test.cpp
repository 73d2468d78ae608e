// SPDX-License-Identifier: GPL-3.0-or-later
// The score file against what the world does to a save: kill -9 at any moment, and a disk
// that fills up under it.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::ReadFileBytes;

// Save number n: every field of the file depends on n, so a file torn between two saves
// cannot read back as any one of them.
struct Numbered {
  explicit Numbered(int32_t number) : n(number), name("save " + std::to_string(number)) {
    for (size_t i = 0; i < table.size(); ++i) {
      ScoreEntry& e = table[i];
      e.Name = MakeName(name + " row " + std::to_string(i));
      e.Score = n - static_cast<int32_t>(i);
      e.Level = static_cast<uint8_t>((n + i) % 10);
      e.Lines = static_cast<uint16_t>(n * 3 + i);
      e.CrushedCount = static_cast<uint16_t>(n * 5 + i);
      e.KeyPresses = static_cast<uint32_t>(n) * 7 + i;
    }
  }
  void Save() const { SaveScoreFile(uint8_t(n % 10), uint8_t(n % 24), uint8_t(n % 2), name, table); }

  int32_t n;
  std::string name;
  ScoreTable table{};
};

struct Loaded {
  uint8_t level = 0xEE, height = 0xEE, crush = 0xEE;
  NameField name;
  ScoreTable table{};
};

Loaded Load() {
  Loaded got;
  LoadScoreFile(got.level, got.height, got.crush, got.name, got.table);
  return got;
}

// Whether `got` is save number n, every byte of it.
bool IsSave(const Loaded& got, int32_t n) {
  const Numbered save(n);
  return got.level == n % 10 && got.height == n % 24 && got.crush == n % 2 && got.name.Text() == save.name &&
         got.table == save.table;
}

int KillIterations() {
  const char* wanted = std::getenv("KRABLO_SAVE_KILLS");
  return wanted != nullptr ? std::atoi(wanted) : 40;
}

using SaveKills = krablo_test::MachineTest;

// A writer that does nothing but load the file and save the next numbers, killed after a random
// wait: every kill lands in a save or between two. bench/score_file_kills runs it 1,000 times.
TEST_F(SaveKills, AKillAtAnyMomentOfASaveLeavesTheOldFileOrTheNewOneWhole) {
  Numbered(0).Save();
  std::mt19937 random(16);
  const int iterations = KillIterations();
  int32_t last = 0;
  int unchanged = 0, unnamed_left = 0;
  for (int i = 0; i < iterations; ++i) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0) << std::strerror(errno);
    if (writer == 0) {
      for (int32_t n = Load().table[0].Score + 1;; ++n) Numbered(n).Save();
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 15000)(random));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << i;

    ASSERT_EQ(ReadFileBytes(files.File("KRABLO.HST")).size(), kScoreFileBytes) << "kill " << i;
    const Loaded got = Load();
    const int32_t n = got.table[0].Score;
    ASSERT_TRUE(IsSave(got, n)) << "kill " << i << ": a file torn between saves";
    ASSERT_GE(n, last) << "kill " << i << ": an older file came back";
    unchanged += n == last;
    unnamed_left += std::filesystem::exists(files.File("KRABLO.$$$"));
    last = n;
  }
  std::cout << iterations << " kills: the file whole and readable after each; " << last << " saves done; "
            << unchanged << " kills before the writer's first save was named; " << unnamed_left
            << " left a new file unnamed\n";
}

// The directory as a small tmpfs of its own, in a mount namespace of this test's process, so
// that nothing of it outlives the test.
class FullDisk : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    if (!EnterMountNamespace()) GTEST_SKIP() << "no mount namespace here (" << std::strerror(errno) << ")";
    if (::mount("krablo", files.path().c_str(), "tmpfs", 0, "size=16k,nr_inodes=8") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(files.path().c_str(), MNT_DETACH);
  }

  // Fills what is left of the disk's blocks, or of its names.
  void FillBlocks() const {
    std::ofstream filler(files.File("FILLER"), std::ios::binary);
    const std::string page(4096, 'x');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
    }
  }
  void FillNames() const {
    for (int i = 0; std::ofstream(files.File("NAME" + std::to_string(i))); ++i) {
    }
  }
  void ExpectNothingLeftBut(int names) const {
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files.path())) {
      left += entry.path().filename().string().rfind("KRABLO.", 0) == 0;
    }
    EXPECT_EQ(left, names) << "no new file is left lying";
  }

 private:
  static bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    return static_cast<bool>(file << text << std::flush);
  }
  // Root unshares the mount table; anyone else tries in a user namespace of their own.
  static bool EnterMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      if (!WriteProcFile("/proc/self/setgroups", "deny") ||
          !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return false;
      }
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  bool mounted_ = false;
};

TEST_F(FullDisk, ASaveThatFindsNoRoomLeavesTheOldFile) {
  Numbered(1).Save();
  FillBlocks();
  Numbered(2).Save();
  EXPECT_TRUE(IsSave(Load(), 1));
  ExpectNothingLeftBut(1);
}

TEST_F(FullDisk, ALoadOfABadFileThatFindsNoRoomKeepsItAndWhatIsInMemory) {
  std::ofstream(files.File("KRABLO.HST")) << "not a score file";
  FillBlocks();
  Loaded live;
  live.table = Numbered(3).table;
  LoadScoreFile(live.level, live.height, live.crush, live.name, live.table);
  EXPECT_EQ(live.table, Numbered(3).table) << "the game goes on with its table";
  EXPECT_EQ(krablo_test::ReadWholeFile(files.File("KRABLO.BAD")), "not a score file");
  ExpectNothingLeftBut(1);
}

// No room for another name but the file's own blocks to write over: the save writes it where
// it lies, whole.
TEST_F(FullDisk, WithoutRoomForANewNameTheFileIsWrittenWhereItLies) {
  Numbered(4).Save();
  FillNames();
  Numbered(5).Save();
  EXPECT_TRUE(IsSave(Load(), 5));
  ExpectNothingLeftBut(1);
}

}  // namespace
