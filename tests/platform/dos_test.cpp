// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS services: files in the program's directory, the command line, the clock, the heap.
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace {

platform::MachineConfig WithWords(std::vector<std::string> words) {
  platform::MachineConfig config;
  config.command_line = std::move(words);
  config.time_of_day_ticks = 983211;  // 15:00:03.30 by the BIOS clock
  return config;
}

class Dos : public krablo_test::MachineTest {
 protected:
  Dos() : MachineTest(WithWords({"ALPHA", "  beta\tgamma ", std::string(130, 'x')})) {}
};

TEST_F(Dos, FilesAreCreatedWrittenSizedReadAndReopened) {
  EXPECT_EQ(platform::OpenFile("KRABLO.HST"), platform::kNoFile) << "open needs an existing file";
  const platform::FileHandle created = platform::CreateFile("KRABLO.HST");
  ASSERT_NE(created, platform::kNoFile);
  EXPECT_EQ(platform::WriteFile(created, "abcdef", 6), 6u);
  platform::CloseFile(created);
  EXPECT_EQ(std::filesystem::file_size(files.File("KRABLO.HST")), 6u) << "in the machine's directory";

  const platform::FileHandle opened = platform::OpenFile("KRABLO.HST");
  ASSERT_NE(opened, platform::kNoFile);
  EXPECT_EQ(platform::FileSize(opened), 6);
  platform::SeekFile(opened, 2);
  EXPECT_EQ(platform::WriteFile(opened, "ZZ", 2), 2u) << "open is for update";
  platform::SeekFile(opened, 0);
  char back[8] = {};
  EXPECT_EQ(platform::ReadFile(opened, back, 8), 6u);
  EXPECT_STREQ(back, "abZZef");
  platform::CloseFile(opened);

  const platform::FileHandle again = platform::CreateFile("KRABLO.HST");
  EXPECT_EQ(platform::FileSize(again), 0) << "create cuts an existing file";
  platform::CloseFile(again);
}

TEST_F(Dos, ARenameReplacesInOneStepAndTheReplacedFilesPermissionsPass) {
  std::vector<std::string> trace;
  machine.SetTrace([&](std::string_view line) { trace.emplace_back(line.substr(line.find(' ') + 1)); });
  const platform::FileHandle fresh = platform::CreateFile("NEW.TMP");
  EXPECT_EQ(platform::WriteFile(fresh, "new", 3), 3u);
  EXPECT_TRUE(platform::CommitFile(fresh));
  platform::CloseFile(fresh);
  std::ofstream(files.File("OLD.DAT")) << "old";
  ASSERT_EQ(chmod(files.File("OLD.DAT").c_str(), 0604), 0);

  EXPECT_FALSE(platform::RenameFile("MISSING", "OLD.DAT"));
  EXPECT_FALSE(platform::RenameFile("NEW.TMP", "../OLD.DAT"));
  EXPECT_TRUE(platform::RenameFile("NEW.TMP", "OLD.DAT"));
  EXPECT_FALSE(std::filesystem::exists(files.File("NEW.TMP")));
  EXPECT_EQ(std::filesystem::file_size(files.File("OLD.DAT")), 3u);
  struct stat info {};
  ASSERT_EQ(stat(files.File("OLD.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
  EXPECT_TRUE(platform::RenameFile("OLD.DAT", "FREE.DAT")) << "to a name not yet taken";
  EXPECT_TRUE(platform::DeleteFile("FREE.DAT"));
  EXPECT_FALSE(platform::DeleteFile("FREE.DAT"));
  EXPECT_EQ(trace, (std::vector<std::string>{"file create NEW.TMP", "file write NEW.TMP 3", "file commit NEW.TMP",
                                             "file close NEW.TMP", "file rename NEW.TMP OLD.DAT",
                                             "file rename OLD.DAT FREE.DAT", "file delete FREE.DAT"}));
}

TEST_F(Dos, AReadOnlyFileIsRefusedEverythingButBeingRenamed) {
  std::ofstream(files.File("RO.DAT")) << "kept";
  std::ofstream(files.File("OTHER.DAT")) << "other";
  ASSERT_EQ(chmod(files.File("RO.DAT").c_str(), 0444), 0);
  EXPECT_EQ(platform::OpenFile("RO.DAT"), platform::kNoFile) << "even for root, as DOS refuses it";
  EXPECT_EQ(platform::CreateFile("RO.DAT"), platform::kNoFile);
  EXPECT_FALSE(platform::RenameFile("OTHER.DAT", "RO.DAT"));
  EXPECT_FALSE(platform::DeleteFile("RO.DAT"));
  EXPECT_EQ(std::filesystem::file_size(files.File("RO.DAT")), 4u);
  EXPECT_TRUE(platform::RenameFile("RO.DAT", "MOVED.DAT"));
}

TEST_F(Dos, OnlyPlainFileNamesOfTheProgramsDirectoryAreOpened) {
  std::filesystem::create_directory(files.File("sub"));
  ASSERT_EQ(mkfifo(files.File("PIPE.HST").c_str(), 0600), 0);
  for (const char* name : {"sub/KRABLO.HST", "../KRABLO.HST", "/tmp/x", "..", "sub", "PIPE.HST", "",
                           "AVERYLONGFILENAME.HST"}) {
    EXPECT_EQ(platform::CreateFile(name), platform::kNoFile) << name;
    EXPECT_EQ(platform::OpenFile(name), platform::kNoFile) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(files.File("sub/KRABLO.HST")));
}

TEST_F(Dos, ALinkIsNeverFollowedAndNeverReplaced) {
  krablo_test::ScratchDirectory elsewhere;
  std::ofstream(elsewhere.File("TARGET")) << "theirs";
  std::ofstream(files.File("NEW.TMP")) << "new";
  for (const char* name : {"OUT.LNK", "IN.LNK"}) {
    const std::string target = name[0] == 'O' ? elsewhere.File("TARGET") : files.File("NEW.TMP");
    std::filesystem::create_symlink(target, files.File(name));
    EXPECT_EQ(platform::OpenFile(name), platform::kNoFile) << name;
    EXPECT_EQ(platform::CreateFile(name), platform::kNoFile) << name << ": creating over it cuts nothing";
    EXPECT_FALSE(platform::RenameFile("NEW.TMP", name)) << name;
    EXPECT_FALSE(platform::RenameFile(name, "MOVED")) << name;
    EXPECT_FALSE(platform::DeleteFile(name)) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(files.File(name))) << name;
    EXPECT_EQ(std::filesystem::read_symlink(files.File(name)), target) << name;
  }
  EXPECT_EQ(krablo_test::ReadWholeFile(elsewhere.File("TARGET")), "theirs");
  EXPECT_EQ(krablo_test::ReadWholeFile(files.File("NEW.TMP")), "new");
}

// Root reads and writes whatever it likes; the machine keeps to the permission bits all the
// same, so the game meets the same refusals whoever runs it.
TEST_F(Dos, AFileNobodyMayReadOrWriteIsRefusedAsAReadOnlyOneIs) {
  std::ofstream(files.File("NEW.TMP")) << "new";
  for (const mode_t mode : {0000, 0200, 0222, 0444}) {
    std::ofstream(files.File("KEPT.DAT")) << "kept";
    ASSERT_EQ(chmod(files.File("KEPT.DAT").c_str(), mode), 0);
    EXPECT_EQ(platform::OpenFile("KEPT.DAT"), platform::kNoFile) << std::oct << mode;
    EXPECT_EQ(platform::CreateFile("KEPT.DAT"), platform::kNoFile) << std::oct << mode;
    EXPECT_FALSE(platform::RenameFile("NEW.TMP", "KEPT.DAT")) << std::oct << mode;
    EXPECT_FALSE(platform::DeleteFile("KEPT.DAT")) << std::oct << mode;
    ASSERT_EQ(chmod(files.File("KEPT.DAT").c_str(), 0644), 0);  // readable again, by the test
    EXPECT_EQ(krablo_test::ReadWholeFile(files.File("KEPT.DAT")), "kept") << std::oct << mode;
    std::filesystem::remove(files.File("KEPT.DAT"));
  }
}

TEST_F(Dos, ADirectoryNobodyMayWriteTakesNoNewNamesButItsFilesAreWritten) {
  std::ofstream(files.File("OLD.DAT")) << "old";
  std::ofstream(files.File("NEW.TMP")) << "new";
  ASSERT_EQ(chmod(files.path().c_str(), 0555), 0);
  EXPECT_EQ(platform::CreateFile("FRESH.DAT"), platform::kNoFile);
  EXPECT_FALSE(platform::RenameFile("NEW.TMP", "OLD.DAT"));
  EXPECT_FALSE(platform::DeleteFile("NEW.TMP"));
  const platform::FileHandle old = platform::OpenFile("OLD.DAT");
  ASSERT_NE(old, platform::kNoFile);
  EXPECT_EQ(platform::WriteFile(old, "OLD", 3), 3u);
  platform::CloseFile(old);
  ASSERT_EQ(chmod(files.path().c_str(), 0755), 0);
  EXPECT_EQ(krablo_test::ReadWholeFile(files.File("OLD.DAT")), "OLD");
  EXPECT_FALSE(std::filesystem::exists(files.File("FRESH.DAT")));
  EXPECT_TRUE(std::filesystem::exists(files.File("NEW.TMP")));
}

// A file of the directory that is also named from outside it is never written through: a
// file created anew by its name is a new one, and where the name cannot be taken away (the
// directory read-only) it is neither cut nor written.
TEST_F(Dos, AFileWithANameOutsideTheDirectoryIsNeverWrittenThrough) {
  krablo_test::ScratchDirectory elsewhere;
  for (const bool directory_writable : {true, false}) {
    SCOPED_TRACE(directory_writable ? "in a writable directory" : "in a read-only directory");
    std::ofstream(elsewhere.File("THEIRS")) << "theirs";
    std::filesystem::create_hard_link(elsewhere.File("THEIRS"), files.File("LINKED.DAT"));
    if (!directory_writable) {
      ASSERT_EQ(chmod(files.path().c_str(), 0555), 0);
    }
    const platform::FileHandle opened = platform::OpenFile("LINKED.DAT");
    ASSERT_NE(opened, platform::kNoFile) << "it may still be read";
    EXPECT_EQ(platform::WriteFile(opened, "ours", 4), 0u);
    platform::CloseFile(opened);
    const platform::FileHandle created = platform::CreateFile("LINKED.DAT");
    EXPECT_EQ(created != platform::kNoFile, directory_writable);
    if (created != platform::kNoFile) {
      EXPECT_EQ(platform::WriteFile(created, "ours", 4), 4u) << "a new file of its own";
      platform::CloseFile(created);
    }
    ASSERT_EQ(chmod(files.path().c_str(), 0755), 0);
    EXPECT_EQ(krablo_test::ReadWholeFile(elsewhere.File("THEIRS")), "theirs");
    EXPECT_EQ(krablo_test::ReadWholeFile(files.File("LINKED.DAT")), directory_writable ? "ours" : "theirs");
    std::filesystem::remove(files.File("LINKED.DAT"));
  }
}

TEST_F(Dos, TheCommandTailIsSplitAtBlanksAndCut) {
  ASSERT_EQ(platform::ParamCount(), 4);
  EXPECT_EQ(platform::ParamStr(1), "ALPHA");
  EXPECT_EQ(platform::ParamStr(2), "beta");
  EXPECT_EQ(platform::ParamStr(3), "gamma");
  // The tail holds 126 characters: " ALPHA   beta\tgamma  " takes 21 of them.
  EXPECT_EQ(platform::ParamStr(4), std::string(126 - 21, 'x'));
  EXPECT_EQ(platform::ParamStr(5), "");
}

TEST_F(Dos, TheTimeOfDayFollowsTheBiosTicks) {
  const platform::TimeOfDay time = platform::GetTime();
  EXPECT_EQ(time.hour, 15);
  EXPECT_EQ(time.minute, 0);
  EXPECT_EQ(time.second, 3);
  EXPECT_EQ(time.hundredths, 30);
}

TEST_F(Dos, TheHeapRefusesWhatDoesNotFitAndStartsZeroed) {
  const size_t heap = machine.config().heap_bytes;
  auto* block = static_cast<uint8_t*>(platform::GetMem(heap - 100));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[heap - 101], 0);
  EXPECT_EQ(platform::GetMem(101), nullptr);
  void* small = platform::GetMem(100);
  EXPECT_NE(small, nullptr);
  platform::FreeMem(block, heap - 100);
  platform::FreeMem(small, 100);
  void* all = platform::GetMem(heap);
  EXPECT_NE(all, nullptr);
  platform::FreeMem(all, heap);
}

}  // namespace
