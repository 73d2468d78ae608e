// The program's ways in and out, run whole on the headless machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless_run.h"

namespace {

using krablo_test::kQuitGameAndLeave;
using krablo_test::RunHeadless;
using krablo_test::TraceLines;

const char kVgaRefusal[] = "Excuse , but I need at least VGA/MCGA video card!\n";
const char kWindowsRefusal[] = "Sorry, but this program hates MS Windows ...\n";
const char kExitMessage[] = "Thank You for playing KRABLO... Dorvu\n";

// Nothing of the timer, the keyboard or the mouse may be touched before the refusal.
void ExpectUntouchedMachine(const krablo_test::HeadlessResult& run) {
  EXPECT_TRUE(TraceLines(run, "vector").empty());
  EXPECT_TRUE(TraceLines(run, "timer0").empty());
  EXPECT_TRUE(TraceLines(run, "mouse").empty());
}

TEST(StartUp, RefusesWithoutVgaOrMcga) {
  for (const char* code : {"6", "0", "none"}) {
    const auto run = RunHeadless("", {"--display-code", code});
    EXPECT_EQ(run.status, 0) << code;
    EXPECT_EQ(run.output, kVgaRefusal) << code;
    EXPECT_TRUE(TraceLines(run, "mode").empty()) << "the video mode was never changed";
    ExpectUntouchedMachine(run);
  }
}

TEST(StartUp, AcceptsEveryCodeFromSevenUp) {
  for (const char* code : {"7", "8", "12", "255"}) {
    const auto run = RunHeadless("press Esc\n", {"--display-code", code});
    EXPECT_EQ(run.status, 0) << code;
    EXPECT_EQ(run.output, kExitMessage) << code;
  }
}

TEST(StartUp, RefusesMsWindowsOnTheTextScreen) {
  const auto run = RunHeadless("", {"--windows"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kWindowsRefusal);
  EXPECT_EQ(TraceLines(run, "mode"), (std::vector<std::string>{"mode 13", "mode 3"}));
  ExpectUntouchedMachine(run);
}

TEST(StartUp, NormalRunEndsWithTheExitMessageAndTheBiosTimerBack) {
  const auto run = RunHeadless("wait 2s\npress Esc\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  const auto vectors = TraceLines(run, "vector 8");
  ASSERT_EQ(vectors, (std::vector<std::string>{"vector 8 program", "vector 8 bios"}));
  EXPECT_EQ(TraceLines(run, "timer0"), (std::vector<std::string>{"timer0 65536"}));
  EXPECT_EQ(run.trace.back(), "exit 0");
}

TEST(StartUp, AGameStartsAndTheTitlePhaseComesBack) {
  // Esc ends the game; the title phase comes back, and a second Esc leaves.
  const auto run = RunHeadless("wait 1s\npress Enter\nwait 1s\n" + std::string(kQuitGameAndLeave));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  // The game takes the keyboard for itself and gives it back.
  EXPECT_EQ(TraceLines(run, "vector 9"), (std::vector<std::string>{"vector 9 program", "vector 9 bios"}));
}

TEST(StartUp, UntilSwitchesTheMachineOff) {
  const auto run = RunHeadless("", {"--until", "3s"});
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.output, "");
}

TEST(StartUp, ClosingTheWindowEndsTheProgramWithTheExitMessage) {
  const auto run = RunHeadless("wait 1s\nclose\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  EXPECT_EQ(TraceLines(run, "vector 8").back(), "vector 8 bios");
}

TEST(StartUp, AClosedWindowEndsTheProgramOnceWhereverItComes) {
  // A game from 1 s to 2 s, the program left at 3 s; the window closes in the title phase,
  // in the game, back in the title phase, or as the player leaves.
  const std::vector<std::pair<double, std::string>> plan = {
      {1000, "press Enter"}, {2000, "press Esc"}, {3000, "press Esc"}};
  for (double close_ms : {200.0, 1500.0, 1999.9, 2500.0, 3000.0}) {
    std::string script;
    bool closed = false;
    for (const auto& [ms, command] : plan) {
      if (!closed && close_ms <= ms) script += "at " + std::to_string(close_ms) + "ms\nclose\n";
      closed = closed || close_ms <= ms;
      script += "at " + std::to_string(ms) + "ms\n" + command + "\n";
    }
    if (!closed) script += "at " + std::to_string(close_ms) + "ms\nclose\n";
    const auto run = RunHeadless(script);
    EXPECT_EQ(run.status, 0) << close_ms;
    EXPECT_EQ(run.output, kExitMessage) << close_ms;
    EXPECT_EQ(TraceLines(run, "vector 8").back(), "vector 8 bios") << close_ms;
    EXPECT_EQ(run.trace.back(), "exit 0") << close_ms;
  }
}

TEST(Headless, BadOptionsAndScriptLinesAreNamed) {
  struct Case {
    std::string script;
    std::vector<std::string> options;
    std::string named;
  };
  const Case cases[] = {
      {"", {"--frobnicate"}, "--frobnicate"},
      {"", {"--seed", "x"}, "--seed"},
      {"", {"--until", "5 parsecs"}, "--until"},
      {"wait 1s\njump 3\n", {}, "line 2"},
      {"press NoSuchKey\n", {}, "NoSuchKey"},
      {"wait 1s\nat 500ms\n", {}, "line 2"},
      {"move 320 10\n", {}, "line 1"},
      {"", {"--seed", "0x10"}, "--seed"},
      {"", {"--until", "99999999999999s"}, "--until"},
      {"", {"--script", "."}, "script ."},
      {"", {"--trace", "no/such/folder/trace"}, "no/such/folder/trace"},
      {"", {"--audio", "no/such/folder/sound.wav"}, "no/such/folder/sound.wav"},
  };
  for (const Case& c : cases) {
    const auto run = RunHeadless(c.script, c.options);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
  }
}

TEST(Headless, TheSoundFileHoldsTheWholeRunAt48kHz) {
  const auto run = RunHeadless("wait 2s\npress Esc\n", {"--audio", "sound.wav"});
  ASSERT_EQ(run.status, 0);
  const std::string wav = krablo_test::ReadWholeFile(run.directory + "/sound.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  const auto data_bytes = static_cast<uint32_t>(static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8 |
                                                static_cast<uint8_t>(wav[42]) << 16 |
                                                static_cast<uint32_t>(static_cast<uint8_t>(wav[43])) << 24);
  EXPECT_EQ(data_bytes, wav.size() - 44);
  const double seconds = data_bytes / 2.0 / 48000.0;
  EXPECT_NEAR(seconds, run.trace_ms.back() / 1000.0, 0.001);
}

}  // namespace
