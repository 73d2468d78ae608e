// SPDX-License-Identifier: GPL-3.0-or-later
// The score file: the scrambler's key streams, what a load makes of missing, bad and edited
// files, the round trip, and a save that never leaves a torn file.
#include "scores/score_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "platform/dos_files.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::ReadFileBytes;
using Bytes = std::vector<uint8_t>;

uint32_t Fnv1a(const Bytes& bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

Bytes KeyStream(const uint8_t* key, size_t count) {
  Bytes buffer(count, 0);
  Scramble(buffer.data(), key, count);
  return buffer;
}

TEST(Scramble, TheKeyStreamsAreFixedForEver) {
  struct Case {
    const char* key;
    Bytes stream;
    uint32_t hash;
  };
  const Case cases[] = {
      {"NameKey", KeyStream(NameKey.data(), NameKey.size()), 0x212dc4b6},
      {"TableKey", KeyStream(TableKey.data(), TableKey.size()), 0x76843c9a},
      {"SwitchKey", KeyStream(SwitchKey.data(), SwitchKey.size()), 0x689080fa},
  };
  const Bytes starts[] = {{0x9F, 0xCD, 0xF3, 0xC2, 0x22, 0x4B, 0x65, 0x8B},
                          {0xE6, 0xB5, 0x17, 0x9F, 0x3D, 0x67, 0xEA, 0xE2},
                          {0x93, 0xD1, 0xE9, 0x06, 0x24, 0x4A, 0x19, 0x8D}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Bytes(cases[i].stream.begin(), cases[i].stream.begin() + 8), starts[i]) << cases[i].key;
    EXPECT_EQ(Fnv1a(cases[i].stream), cases[i].hash) << cases[i].key << ": every byte of the stream";
  }
  EXPECT_EQ(KeyStream(NameKey.data(), 1)[0], static_cast<uint8_t>(ScrambleStart + NameKey[0]));
  EXPECT_EQ(KeyStream(NameKey.data(), 2)[1], static_cast<uint8_t>(ScrambleStart + ScrambleStep + NameKey[1]))
      << "the running byte moves on by the step";
}

TEST(Scramble, TwiceGivesBackAndEachCallStartsAfresh) {
  std::mt19937 random(7);
  Bytes original(kTableBytes);
  for (uint8_t& b : original) b = static_cast<uint8_t>(random());
  Bytes buffer = original;
  Scramble(buffer.data(), TableKey.data(), buffer.size());
  EXPECT_NE(buffer, original);
  Scramble(buffer.data(), TableKey.data(), buffer.size());
  EXPECT_EQ(buffer, original);
  // In two halves the second half restarts the running byte and is scrambled otherwise.
  Scramble(buffer.data(), TableKey.data(), 216);
  Scramble(buffer.data() + 216, TableKey.data() + 216, 216);
  Bytes whole = original;
  Scramble(whole.data(), TableKey.data(), whole.size());
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 216), Bytes(whole.begin(), whole.begin() + 216));
  EXPECT_NE(Bytes(buffer.begin() + 216, buffer.end()), Bytes(whole.begin() + 216, whole.end()));
}

ScoreEntry Entry(std::string_view name, int32_t score, uint8_t level = 3) {
  ScoreEntry e;
  e.Name = MakeName(name);
  e.Score = score;
  e.Level = level;
  e.Lines = 1234;
  e.CrushedCount = 56;
  e.KeyPresses = 0x89ABCDEF;
  return e;
}

// What the load put into the five, all of them filled with rubbish beforehand.
struct Loaded {
  uint8_t level = 0xEE, height = 0xEE, crush = 0xEE;
  NameField name = MakeName("rubbish");
  ScoreTable table{Entry("rubbish", -1)};
};

class ScoreFile : public krablo_test::MachineTest {
 protected:
  ~ScoreFile() override { ScoreFileWithheld = false; }  // a run's withheld saves end with it
  Loaded Load() {
    Loaded got;
    LoadScoreFile(got.level, got.height, got.crush, got.name, got.table);
    return got;
  }
  std::string Path(const char* name) const { return files.File(name); }
  Bytes FileBytes(const char* name = "KRABLO.HST") const { return ReadFileBytes(Path(name)); }
  void WriteBytes(const Bytes& bytes) const {
    std::ofstream(Path("KRABLO.HST"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void ExpectDefaults(const Loaded& got) {
    EXPECT_EQ(got.level, 0);
    EXPECT_EQ(got.height, 0);
    EXPECT_EQ(got.crush, 0);
    EXPECT_EQ(got.name, NameField{});
    EXPECT_EQ(got.table, ScoreTable{});
  }
  // The file holding the defaults: empty name and table scrambled.
  static Bytes DefaultImage() {
    Bytes image(kScoreFileBytes, 0);
    Scramble(image.data() + 3, NameKey.data(), NameKey.size());
    Scramble(image.data() + 44, TableKey.data(), TableKey.size());
    return image;
  }
};

TEST_F(ScoreFile, AMissingFileGivesTheDefaultsAndLeavesAFreshFile) {
  ExpectDefaults(Load());
  EXPECT_EQ(FileBytes(), DefaultImage());
  EXPECT_FALSE(std::filesystem::exists(Path("KRABLO.BAD"))) << "there was nothing to keep";
  EXPECT_FALSE(std::filesystem::exists(Path("KRABLO.$$$")));
}

TEST_F(ScoreFile, AFileOfAnotherSizeIsKeptAsBadAndReplacedByTheDefaults) {
  for (size_t size : {kScoreFileBytes - 1, kScoreFileBytes + 1, size_t{0}}) {
    const Bytes old(size, static_cast<uint8_t>(size));
    WriteBytes(old);
    ExpectDefaults(Load());
    EXPECT_EQ(FileBytes(), DefaultImage()) << size;
    EXPECT_EQ(FileBytes("KRABLO.BAD"), old) << size << ": the last bad file, the one before replaced";
  }
}

// A read that delivers less than the whole file, as from a file another program cut short
// after its size was taken, is not half a table: the file is taken as a damaged one.
TEST_F(ScoreFile, AShortReadIsTakenAsADamagedFile) {
  for (size_t delivered : {size_t{0}, size_t{3}, kScoreFileBytes - 1}) {
    SaveScoreFile(5, 7, 1, "Ann", ScoreTable{Entry("Ann", 900)});
    const Bytes old = FileBytes();
    machine.files().ShortenNextRead(delivered);
    ExpectDefaults(Load());
    EXPECT_EQ(FileBytes(), DefaultImage()) << delivered;
    EXPECT_EQ(FileBytes("KRABLO.BAD"), old) << delivered << ": the whole file is kept aside";
  }
}

// Where the bad file cannot be put aside (a folder stands at its new name), the load leaves it
// as it is rather than write the defaults over somebody's table.
TEST_F(ScoreFile, AFileOfAnotherSizeThatCannotBeKeptAsBadIsLeftAsItIs) {
  std::filesystem::create_directory(Path("KRABLO.BAD"));
  const Bytes old(kScoreFileBytes + 1, 7);
  WriteBytes(old);
  Load();
  EXPECT_EQ(FileBytes(), old);
  EXPECT_TRUE(std::filesystem::is_directory(Path("KRABLO.BAD")));
}

TEST_F(ScoreFile, EveryByteOfOptionsNameAndTableRoundTrips) {
  std::mt19937 random(2024);
  ScoreTable table;
  for (ScoreEntry& e : table) {
    for (char& c : e.Name.chars) c = static_cast<char>(random());
    e.Name.length = static_cast<uint8_t>(random() % 41);
    e.Score = static_cast<int32_t>(random());
    e.Level = static_cast<uint8_t>(random() % 10);
    e.Lines = static_cast<uint16_t>(random());
    e.CrushedCount = static_cast<uint16_t>(random());
    e.KeyPresses = static_cast<uint32_t>(random());
  }
  const std::string name = "Dvo\xf8\xa0k, forty characters, not one more!!";
  ASSERT_EQ(name.size(), 40u);
  SaveScoreFile(9, 23, 1, name, table);
  const Bytes saved = FileBytes();
  ASSERT_EQ(saved.size(), kScoreFileBytes);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 3), (Bytes{9, 23, 1})) << "the options are plain";

  const Loaded got = Load();
  EXPECT_EQ(got.level, 9);
  EXPECT_EQ(got.height, 23);
  EXPECT_EQ(got.crush, 1);
  EXPECT_EQ(got.name.Text(), name);
  EXPECT_EQ(got.table, table) << "every name byte is kept, the ones after the last character too";
  SaveScoreFile(got.level, got.height, got.crush, got.name.Text(), got.table);
  EXPECT_EQ(FileBytes(), saved);
}

TEST_F(ScoreFile, ANameOfFortyOneCharactersIsStoredAsItsFirstForty) {
  const std::string name(41, 'W');
  SaveScoreFile(0, 0, 0, name, ScoreTable{});
  EXPECT_EQ(Load().name.Text(), std::string(40, 'W'));
}

TEST_F(ScoreFile, ValuesOutOfTheirRangesAreBroughtIntoThem) {
  ScoreTable table{Entry("Ann", 500, 9), Entry("Bob", 400, 2)};
  SaveScoreFile(0, 0, 7, "Eve", table);
  // The name and the table are XOR-scrambled: XORing a file byte XORs the value it holds.
  Bytes bytes = FileBytes();
  bytes[0] = 12;
  bytes[1] = 200;
  bytes[3] ^= 3 ^ 250;                 // the name's length byte: 250
  bytes[44 + 54 + 0] ^= 3 ^ 41;        // entry 1's name length: 41
  bytes[44 + 45] ^= 9 ^ 10;            // entry 0's level: 10
  bytes[44 + 54 + 45] ^= 2 ^ 255;      // entry 1's level: 255
  WriteBytes(bytes);
  const Loaded got = Load();
  EXPECT_EQ(got.level, 9);
  EXPECT_EQ(got.height, 23);
  EXPECT_EQ(got.crush, 7) << "any value but 0 is On, and is left as it stands";
  EXPECT_EQ(got.name.length, 40);
  EXPECT_EQ(got.name.Text().substr(0, 3), "Eve");
  EXPECT_EQ(got.table[1].Name.length, 40);
  EXPECT_EQ(got.table[0].Level, 9);
  EXPECT_EQ(got.table[1].Level, 9);
  EXPECT_EQ(got.table[0].Score, 500) << "the rest as it was";
}

TEST_F(ScoreFile, TheSaveKeepsTheFilesPermissionsAndAReadOnlyFileIsNotWritten) {
  SaveScoreFile(1, 2, 0, "first", ScoreTable{});
  ASSERT_EQ(::chmod(Path("KRABLO.HST").c_str(), 0600), 0);
  SaveScoreFile(3, 4, 0, "second", ScoreTable{});
  struct stat info {};
  ASSERT_EQ(::stat(Path("KRABLO.HST").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(FileBytes()[0], 3);

  ASSERT_EQ(::chmod(Path("KRABLO.HST").c_str(), 0444), 0);
  const Bytes before = FileBytes();
  SaveScoreFile(5, 6, 0, "third", ScoreTable{});
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(Path("KRABLO.$$$"))) << "the new file is not left lying";
  // Nor can the load open it for update: nothing is written and the five keep what they hold.
  const Loaded got = Load();
  EXPECT_EQ(got.level, 0xEE);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(ScoreFile, AWriterKilledBeforeTheRenameLeavesTheOldFileWhole) {
  const ScoreTable old_table{Entry("Old", 100)};
  SaveScoreFile(1, 1, 1, "old", old_table);
  const Bytes old = FileBytes();
  EXPECT_EXIT(
      {
        machine.SetTrace([](std::string_view line) {
          if (line.ends_with("file close KRABLO.$$$")) std::raise(SIGKILL);
        });
        SaveScoreFile(2, 2, 0, "new", ScoreTable{Entry("New", 999)});
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(FileBytes(), old);
  EXPECT_EQ(FileBytes("KRABLO.$$$").size(), kScoreFileBytes) << "the new file was whole, only not yet named";
  EXPECT_EQ(Load().table, old_table);
}

// Hostile things around the score file, each in a folder of its own: what stands by the
// companion names never leads a save out of the folder or over a file it could not keep, and
// the player is told once when the game will save nothing.
namespace fs = std::filesystem;

enum class Start { kTable, kWrongSize };
enum class Afterwards { kSaved, kLeftAsItIs };

struct Folder {
  std::string path;
  std::string outside;  // a file in another folder, which nothing here may change
  std::string In(const char* name) const { return path + "/" + name; }
};

struct Hostility {
  const char* what;
  Start start;
  std::function<void(const Folder&)> plant;
  Afterwards score_file;
  bool told;  // one notice, that the game saves nothing
};

std::ostream& operator<<(std::ostream& out, const Hostility& set_up) { return out << set_up.what; }

// What stands at `path`, as one line: its kind and what it holds or points at.
std::string Describe(const std::string& path) {
  const fs::file_status status = fs::symlink_status(path);
  switch (status.type()) {
    case fs::file_type::not_found: return "nothing";
    case fs::file_type::symlink: return "a link to " + fs::read_symlink(path).string();
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::regular:
      return "a file of mode " + std::to_string(static_cast<int>(status.permissions())) + " holding " +
             krablo_test::ReadWholeFile(path);
    default: return "something else";
  }
}

void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path; }
void MakeReadOnly(const std::string& path) { fs::permissions(path, fs::perms(0444)); }
void MakeReadOnlyFile(const std::string& path) {
  std::ofstream(path) << "someone's";
  MakeReadOnly(path);
}

const Hostility kSetUps[] = {
    {"KRABLO.BAD a folder", Start::kWrongSize, [](const Folder& f) { fs::create_directory(f.In("KRABLO.BAD")); },
     Afterwards::kLeftAsItIs, true},
    {"KRABLO.BAD read-only", Start::kWrongSize, [](const Folder& f) { MakeReadOnlyFile(f.In("KRABLO.BAD")); },
     Afterwards::kLeftAsItIs, true},
    {"KRABLO.BAD a link to a file outside", Start::kWrongSize,
     [](const Folder& f) { fs::create_symlink(f.outside, f.In("KRABLO.BAD")); }, Afterwards::kLeftAsItIs, true},
    {"KRABLO.BAD a dangling link", Start::kWrongSize,
     [](const Folder& f) { fs::create_symlink(f.path + "/nowhere", f.In("KRABLO.BAD")); }, Afterwards::kLeftAsItIs,
     true},
    {"KRABLO.BAD a pipe", Start::kWrongSize, [](const Folder& f) { MakeFifo(f.In("KRABLO.BAD")); },
     Afterwards::kLeftAsItIs, true},
    {"a wrong-size file in a read-only folder", Start::kWrongSize,
     [](const Folder& f) { fs::permissions(f.path, fs::perms(0555)); }, Afterwards::kLeftAsItIs, true},
    {"a score file in a read-only folder", Start::kTable,
     [](const Folder& f) { fs::permissions(f.path, fs::perms(0555)); }, Afterwards::kSaved, false},
    {"a score file in a read-only folder, linked from outside", Start::kTable,
     [](const Folder& f) {
       fs::remove(f.outside);
       fs::create_hard_link(f.In("KRABLO.HST"), f.outside);
       fs::permissions(f.path, fs::perms(0555));
     },
     Afterwards::kLeftAsItIs, false},
    {"KRABLO.$$$ a hard link to a file outside", Start::kTable,
     [](const Folder& f) { fs::create_hard_link(f.outside, f.In("KRABLO.$$$")); }, Afterwards::kSaved, false},
    {"KRABLO.$$$ a link to a file outside", Start::kTable,
     [](const Folder& f) { fs::create_symlink(f.outside, f.In("KRABLO.$$$")); }, Afterwards::kSaved, false},
    {"KRABLO.$$$ a dangling link", Start::kTable,
     [](const Folder& f) { fs::create_symlink(f.path + "/nowhere", f.In("KRABLO.$$$")); }, Afterwards::kSaved, false},
    {"KRABLO.$$$ a folder", Start::kTable, [](const Folder& f) { fs::create_directory(f.In("KRABLO.$$$")); },
     Afterwards::kSaved, false},
    {"KRABLO.$$$ a pipe", Start::kTable, [](const Folder& f) { MakeFifo(f.In("KRABLO.$$$")); }, Afterwards::kSaved,
     false},
    {"KRABLO.$$$ read-only", Start::kTable, [](const Folder& f) { MakeReadOnlyFile(f.In("KRABLO.$$$")); },
     Afterwards::kSaved, false},
};

class ScoreFileSetUp : public ScoreFile, public ::testing::WithParamInterface<Hostility> {
 protected:
  ScoreFileSetUp() {
    std::ofstream(outside.File("theirs.hst")) << "theirs";
    // A hard link needs the outside file on the same disk: beside the folder, not in it.
    folder = {files.path(), outside.File("theirs.hst")};
  }
  ~ScoreFileSetUp() override { fs::permissions(files.path(), fs::perms(0755)); }

  krablo_test::ScratchDirectory outside;
  Folder folder;
};

TEST_P(ScoreFileSetUp, TheSavesStayInTheFolderAndNeverWriteOverWhatCouldNotBeKept) {
  const Hostility& set_up = GetParam();
  const Bytes wrong_size(kScoreFileBytes + 1, 7);
  if (set_up.start == Start::kWrongSize) {
    WriteBytes(wrong_size);
  } else {
    SaveScoreFile(1, 2, 0, "Old", ScoreTable{Entry("Old", 100)});
  }
  set_up.plant(folder);
  const Bytes before = FileBytes();
  const std::string bad_before = Describe(Path("KRABLO.BAD"));
  const std::string temporary_before = Describe(Path("KRABLO.$$$"));
  const std::string outside_before = Describe(folder.outside);

  // As the program does: a load at start-up, a game over's reload and save, the exit's save.
  uint8_t level = 0, height = 0, crush = 0;
  NameField name;
  ScoreTable table{};
  LoadScoreFile(level, height, crush, name, table);
  if (set_up.start == Start::kWrongSize) {
    EXPECT_EQ(table, ScoreTable{}) << "the game plays on the defaults";
    EXPECT_EQ(level, 0);
  } else {
    EXPECT_EQ(table[0], Entry("Old", 100));
  }
  table[0] = Entry("New", 500);
  SaveScoreFile(3, 4, 1, "New", table);
  LoadScoreFile(level, height, crush, name, table);
  SaveOverStoredTable(3, 4, 1, "New", table);

  if (set_up.score_file == Afterwards::kLeftAsItIs) {
    EXPECT_EQ(FileBytes(), before) << "left as it is";
  } else {
    const Loaded got = Load();
    EXPECT_EQ(got.table[0], Entry("New", 500));
    EXPECT_EQ(got.level, 3);
  }
  EXPECT_EQ(Describe(folder.outside), outside_before);
  EXPECT_EQ(Describe(Path("KRABLO.BAD")), bad_before);
  // What the machine may not use stays as it was; a plain file there was removed, not used.
  const std::string planted_file = "a file of mode 420 holding theirs";
  EXPECT_EQ(Describe(Path("KRABLO.$$$")), temporary_before == planted_file ? "nothing" : temporary_before);
  if (set_up.told) {
    ASSERT_EQ(host.notices.size(), 1u) << "said once a run";
    EXPECT_NE(host.notices[0].find("KRABLO.BAD"), std::string::npos) << host.notices[0];
  } else {
    EXPECT_EQ(host.notices, std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ScoreFileSetUp, ::testing::ValuesIn(kSetUps));

// Root saving over another user's file gives the new file to them, with the old one's mode.
TEST_F(ScoreFile, ASaveByRootKeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  SaveScoreFile(1, 2, 0, "Old", ScoreTable{Entry("Old", 100)});
  ASSERT_EQ(::chown(Path("KRABLO.HST").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(Path("KRABLO.HST").c_str(), 0640), 0);
  SaveScoreFile(3, 4, 0, "New", ScoreTable{Entry("New", 500)});
  struct stat info {};
  ASSERT_EQ(::stat(Path("KRABLO.HST").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Load().table[0], Entry("New", 500));
  EXPECT_EQ(host.notices, std::vector<std::string>{}) << "all was kept";
}

// No file opens and none is created, as in a read-only directory, root or not: the program's
// directory is gone.
class UnwritableDisk : public krablo_test::MachineTest {
 protected:
  UnwritableDisk() { std::filesystem::remove(files.path()); }
};

TEST_F(UnwritableDisk, WhereNoFileCanBeOpenedOrCreatedTheLoadKeepsWhatIsInMemory) {
  Loaded got;
  LoadScoreFile(got.level, got.height, got.crush, got.name, got.table);
  EXPECT_EQ(got.level, 0xEE);
  EXPECT_EQ(got.name.Text(), "rubbish");
  EXPECT_EQ(got.table, Loaded{}.table);
  SaveScoreFile(1, 2, 3, "x", got.table);  // and the save does nothing, without a word
  LoadScoreFile(got.level, got.height, got.crush, got.name, got.table);
  EXPECT_EQ(got.level, 0xEE);
}

}  // namespace
