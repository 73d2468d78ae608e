// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/recorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/host/keyboard_feed.h"
#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"
#include "platform/script/script_input.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace platform::script {
namespace {

std::vector<ScriptAction> ParseFile(const std::string& path) {
  std::optional<ScriptError> error;
  auto actions = ParseScript(krablo_test::ReadWholeFile(path), error);
  EXPECT_FALSE(error) << error->line << ": " << error->message;
  return actions;
}

// Opens `recorder` on `path`, away from no file.
bool OpenPlain(Recorder& recorder, const std::string& path, uint32_t seed = 0,
               const std::vector<std::string>& words = {}) {
  std::string error;
  const bool opened = recorder.Open(path, "", seed, words, error);
  EXPECT_TRUE(opened) << error;
  return opened;
}

TEST(Recorder, WritesAScriptTheRunnerReads) {
  krablo_test::ScratchDirectory directory;
  const std::string path = directory.File("run.krs");
  {
    Recorder recorder;
    ASSERT_TRUE(OpenPlain(recorder, path, 4242, {"/X", "two words"}));
    recorder.Key(100, 0x1E, true);
    recorder.Key(100, kExtendedKey | 0x4B, true);
    recorder.Note(70000, "move 12 34");
    recorder.Key(70001, 0x1E, false);
    recorder.Note(70001, "close");
    recorder.Close("the program ended with exit code 0");
  }
  const std::string text = krablo_test::ReadWholeFile(path);
  EXPECT_EQ(text.rfind("seed 4242\n# recorded by krablo\nwords /X two\\x20words\n", 0), 0u) << text;
  const std::vector<ScriptAction> actions = ParseFile(path);
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].seed, 4242u);
  EXPECT_EQ(actions[1].words, (std::vector<std::string>{"/X", "two words"}));
  const std::vector<std::pair<ScriptAction::Kind, Clocks>> expected = {
      {ScriptAction::Kind::Seed, 0},      {ScriptAction::Kind::Words, 0},     {ScriptAction::Kind::KeyDown, 100},
      {ScriptAction::Kind::KeyDown, 100}, {ScriptAction::Kind::MouseMove, 70000},
      {ScriptAction::Kind::KeyUp, 70001}, {ScriptAction::Kind::Close, 70001}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actions[i].kind, expected[i].first) << i;
    EXPECT_EQ(actions[i].when, expected[i].second) << i;
  }
  EXPECT_EQ(actions[3].key, kExtendedKey | 0x4B);
  EXPECT_EQ(actions[4].x, 12);
}

// Whatever bytes the game's words hold, the recording gives a replay's machine the same
// command line, and holds them on its own line of plain text.
TEST(Recorder, AnyWordsOfTheGameReplayAsTheSameCommandLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"/X", "", "two words"},
      {"line\nseed 1\nat 5s", "down Esc"},
      {"cr\rtab\tbell\x07esc\x1b del\x7f"},
      {"Zo\xc3\xab", "\xc3", "\xef\xbb\xbf" "bom"},
      {"back\\slash", "\\x41", "\\\\", "\"\"", "#comment", "\""},
      {std::string("\x01\xff\x80", 3)},
  };
  krablo_test::ScratchDirectory directory;
  for (const std::vector<std::string>& words : cases) {
    const std::string path = directory.File("words.krs");
    {
      Recorder recorder;
      ASSERT_TRUE(OpenPlain(recorder, path, 7, words));
      recorder.Key(100, 0x1E, true);
    }
    const std::string text = krablo_test::ReadWholeFile(path);
    const std::string printable = text.substr(0, text.find("\nat "));
    EXPECT_EQ(printable.find_first_not_of("\n !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                         "abcdefghijklmnopqrstuvwxyz{|}~"),
              std::string::npos)
        << text;
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ScriptReader reader(file);
    MachineConfig config;
    config.command_line = {"given", "on the command line"};
    TakeRecordingHeader(reader, config);
    EXPECT_EQ(config.command_line, words) << text;
    EXPECT_EQ(config.time_of_day_ticks, 7u);
    const std::optional<ScriptAction> key = reader.Next();
    ASSERT_TRUE(key.has_value()) << reader.error()->message;
    EXPECT_EQ(key->kind, ScriptAction::Kind::KeyDown) << "the input is left to the replay";
    std::fclose(file);
  }
}

// Where a recording may not go: it is refused before anything is written, with the reason,
// and the score file it would have destroyed is as it was.
TEST(Recorder, RefusesTheScoreFileByAnyNameAndAllButFilesAndTerminals) {
  struct Case {
    std::string name;
    std::function<std::string(krablo_test::ScratchDirectory&)> make;  // gives the path
    std::string reason;  // "" where the recording opens
  };
  const auto score = [](krablo_test::ScratchDirectory& d) { return d.File("KRABLO.HST"); };
  const std::vector<Case> cases = {
      {"the score file", score, "it is "},
      {"the score file by a symlink",
       [&](krablo_test::ScratchDirectory& d) {
         EXPECT_EQ(symlink(score(d).c_str(), d.File("link.krs").c_str()), 0);
         return d.File("link.krs");
       },
       "it is "},
      {"the score file by a hard link",
       [&](krablo_test::ScratchDirectory& d) {
         EXPECT_EQ(link(score(d).c_str(), d.File("hard.krs").c_str()), 0);
         return d.File("hard.krs");
       },
       "it is "},
      {"the score file by another path", [](krablo_test::ScratchDirectory& d) { return d.File("./KRABLO.HST"); },
       "it is "},
      {"a FIFO without a reader",
       [](krablo_test::ScratchDirectory& d) {
         EXPECT_EQ(mkfifo(d.File("pipe").c_str(), 0600), 0);
         return d.File("pipe");
       },
       "not a regular file"},
      {"a folder", [](krablo_test::ScratchDirectory& d) { return d.File(""); }, "Is a directory"},
      {"a full disk", [](krablo_test::ScratchDirectory&) { return std::string("/dev/full"); }, "not a regular file"},
      {"a missing folder", [](krablo_test::ScratchDirectory&) { return std::string("/nonexistent/dir/run.krs"); },
       "No such file"},
      {"a new file", [](krablo_test::ScratchDirectory& d) { return d.File("run.krs"); }, ""},
  };
  const std::string table = "\x01\x02 the table";
  for (const Case& c : cases) {
    krablo_test::ScratchDirectory directory;
    {
      std::FILE* file = std::fopen(score(directory).c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fputs(table.c_str(), file);
      std::fclose(file);
    }
    const std::string path = c.make(directory);
    Recorder recorder;
    std::string error;
    const bool opened = recorder.Open(path, score(directory), 1, {"/X"}, error);
    EXPECT_EQ(opened, c.reason.empty()) << c.name << ": " << error;
    EXPECT_EQ(recorder.recording(), opened) << c.name;
    if (!opened) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(krablo_test::ReadWholeFile(score(directory)), table) << c.name;
  }
}

// A score file not yet made cannot be made by the recording either: the name it would have is
// refused, and nothing is left under it.
TEST(Recorder, RefusesTheScoreFilesNameBeforeTheFileIsMade) {
  krablo_test::ScratchDirectory directory;
  Recorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open(directory.File("KRABLO.HST"), directory.File("./KRABLO.HST"), 0, {}, error));
  EXPECT_FALSE(std::filesystem::exists(directory.File("KRABLO.HST")));
}

// A disk that fills while the game is played: the first write that fails is reported once,
// with its reason, and the recording says it failed.
TEST(Recorder, SaysOnceWhenAWriteFails) {
  krablo_test::ScratchDirectory directory;
  const std::string path = directory.File("full.krs");
  std::vector<std::string> reports;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
  {
    Recorder recorder;
    ASSERT_TRUE(OpenPlain(recorder, path, 5));
    recorder.OnFailure([&](const std::string& reason) { reports.push_back(reason); });
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 1; i <= 20; ++i) recorder.Key(i * 1000, 0x1E, i % 2 == 1);
    EXPECT_TRUE(recorder.failed());
    recorder.Close("the program ended");
    setrlimit(RLIMIT_FSIZE, &before);
  }
  std::signal(SIGXFSZ, old_handler);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::strerror(EFBIG));
  EXPECT_LE(krablo_test::ReadWholeFile(path).size(), 100u);
}

// A keystroke the program read, and the machine time it had it.
struct Read {
  Clocks at;
  uint16_t word;
  bool operator==(const Read&) const = default;
};

// The program as the game's loops are: it polls the BIOS, halts, and now and then is busy
// long enough that keys handed over meanwhile wait for their turn.
std::vector<Read> PollKeys(Machine& machine, Clocks until) {
  std::vector<Read> reads;
  while (machine.now() < until) {
    Registers regs;
    regs.set_ah(0x11);
    Interrupt(0x16, regs);
    if (!regs.zero()) {
      regs = {};
      regs.set_ah(0x10);
      Interrupt(0x16, regs);
      reads.push_back({machine.now(), regs.ax});
      machine.Spend(ClocksFromMs(3));
    }
    Halt();
  }
  return reads;
}

// What the desktop hands over (keys back to back, so that some wait for their turn; typed
// text from another layout) is recorded; the recording replayed on a new machine gives the
// program the same keystrokes at the same machine times.
TEST(Recorder, TheDesktopsKeysReplayAtTheSameMachineTimes) {
  krablo_test::ScratchDirectory directory;
  const std::string path = directory.File("keys.krs");
  const Clocks until = ClocksFromMs(400);
  std::vector<Read> played;
  {
    krablo_test::TestHost host;
    Machine machine({}, host);
    Recorder recorder;
    ASSERT_TRUE(OpenPlain(recorder, path));
    KeyboardFeed feed(machine);
    feed.RecordTo(&recorder);
    const std::vector<std::pair<int, std::function<void()>>> hand_overs = {
        {50, [&] { feed.Press(0x2A); feed.Press(0x1E); feed.Release(0x1E); feed.Release(0x2A); }},
        {123, [&] { feed.Press(kExtendedKey | 0x4B); feed.Type(0x13A9); feed.Release(kExtendedKey | 0x4B); }},
        {200, [&] { feed.Type(0x10A0); feed.Press(0x30); }},
        {260, [&] { feed.Release(0x30); }},
    };
    for (const auto& [ms, hand_over] : hand_overs) {
      machine.scheduler().At(ClocksFromMs(ms) + 1, [hand_over = hand_over](Clocks) { hand_over(); });
    }
    played = PollKeys(machine, until);
  }
  ASSERT_GE(played.size(), 4u);
  std::vector<Read> replayed;
  {
    krablo_test::TestHost host;
    Machine machine({}, host);
    for (const ScriptAction& action : ParseFile(path)) {
      AtInputTime(machine, action.when, [&machine, action] { PerformInput(machine, action); });
    }
    replayed = PollKeys(machine, until);
  }
  EXPECT_EQ(replayed, played);
}

}  // namespace
}  // namespace platform::script
