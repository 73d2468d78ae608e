#include "platform/script/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/host/keyboard_feed.h"
#include "platform/machine.h"
#include "platform/script/script.h"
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

TEST(Recorder, WritesAScriptTheRunnerReads) {
  krablo_test::ScratchDirectory directory;
  const std::string path = directory.File("run.krs");
  {
    Recorder recorder;
    ASSERT_TRUE(recorder.Open(path, 4242, {"/X", "two words"}));
    recorder.Key(100, 0x1E, true);
    recorder.Key(100, kExtendedKey | 0x4B, true);
    recorder.Note(70000, "move 12 34");
    recorder.Key(70001, 0x1E, false);
    recorder.Note(70001, "close");
    recorder.Close("the program ended with exit code 0");
  }
  const std::string text = krablo_test::ReadWholeFile(path);
  EXPECT_EQ(text.rfind("seed 4242\n# recorded by krablo with the game's words: /X two words\n", 0), 0u) << text;
  const std::vector<ScriptAction> actions = ParseFile(path);
  ASSERT_EQ(actions.size(), 6u);
  EXPECT_EQ(actions[0].seed, 4242u);
  const std::vector<std::pair<ScriptAction::Kind, Clocks>> expected = {
      {ScriptAction::Kind::Seed, 0},        {ScriptAction::Kind::KeyDown, 100},
      {ScriptAction::Kind::KeyDown, 100},   {ScriptAction::Kind::MouseMove, 70000},
      {ScriptAction::Kind::KeyUp, 70001},   {ScriptAction::Kind::Close, 70001}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actions[i].kind, expected[i].first) << i;
    EXPECT_EQ(actions[i].when, expected[i].second) << i;
  }
  EXPECT_EQ(actions[2].key, kExtendedKey | 0x4B);
  EXPECT_EQ(actions[3].x, 12);
}

TEST(Recorder, ANewFileCannotBeMadeInAMissingDirectory) {
  Recorder recorder;
  EXPECT_FALSE(recorder.Open("/nonexistent/dir/run.krs", 0, {}));
  EXPECT_FALSE(recorder.recording());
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
    ASSERT_TRUE(recorder.Open(path, 0, {}));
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
