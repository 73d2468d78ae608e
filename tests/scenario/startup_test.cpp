// SPDX-License-Identifier: GPL-3.0-or-later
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

// Nothing of the timer or the keyboard may be touched before a refusal.
void ExpectUntouchedMachine(const krablo_test::HeadlessResult& run) {
  EXPECT_TRUE(TraceLines(run, "vector").empty());
  EXPECT_TRUE(TraceLines(run, "timer0").empty());
}

TEST(StartUp, RefusesWithoutVgaOrMcga) {
  for (const char* code : {"6", "0", "none"}) {
    const auto run = RunHeadless("", {"--display-code", code});
    EXPECT_EQ(run.status, 0) << code;
    EXPECT_EQ(run.output, kVgaRefusal) << code;
    EXPECT_TRUE(TraceLines(run, "mode").empty()) << "the video mode was never changed";
    ExpectUntouchedMachine(run);
    EXPECT_TRUE(TraceLines(run, "mouse").empty()) << "the mouse service starts after the video check";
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
  // The mouse service started before the check: it found the driver, and after the message
  // the exit chain resets it.
  std::vector<std::string> order;
  for (const std::string& line : run.trace) {
    if (line.rfind("mouse", 0) == 0 || line == "mode 3" || line.rfind("exit", 0) == 0) order.push_back(line);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"mouse 0", "mouse 9", "mode 3", "mouse 0", "exit 0"}));
}

TEST(StartUp, NormalRunEndsWithTheExitMessageAndTheBiosTimerBack) {
  const auto run = RunHeadless("wait 2s\npress Esc\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  // The game tick, then the start-up jingle, the click of the leave button and the exit sound,
  // each on INT 8 at the sample rate and handing it back to the game tick; the BIOS gets INT 8
  // back only after the last.
  const auto vectors = TraceLines(run, "vector 8");
  ASSERT_EQ(vectors, (std::vector<std::string>{"vector 8 program", "vector 8 program", "vector 8 program",
                                               "vector 8 program", "vector 8 program", "vector 8 program",
                                               "vector 8 program", "vector 8 bios"}));
  EXPECT_EQ(TraceLines(run, "timer0"), (std::vector<std::string>{"timer0 65536", "timer0 54", "timer0 65536",
                                                                 "timer0 54", "timer0 65536", "timer0 54",
                                                                 "timer0 65536"}));
  EXPECT_EQ(run.trace.back(), "exit 0");
}

TEST(StartUp, TheJinglePlaysOnceTheFirstScreenIsReadyAndTheExitSoundAfterTheMessage) {
  const auto run = RunHeadless("wait 2s\npress Esc\n");
  ASSERT_EQ(run.status, 0);
  const auto& trace = run.trace;
  const auto at = [&trace](const std::string& line, size_t from) {
    return static_cast<size_t>(std::find(trace.begin() + static_cast<long>(from), trace.end(), line) - trace.begin());
  };
  const size_t jingle = at("timer0 54", 0);
  ASSERT_LT(jingle, trace.size());
  EXPECT_LT(at("mode 13", 0), jingle);
  EXPECT_LT(at("dac 0 256", 0), jingle) << "the screen is black before the jingle";
  const size_t jingle_ends = at("timer0 65536", jingle);
  // StartUpSample: 28178 bytes at 22096 a second.
  EXPECT_NEAR(run.trace_ms[jingle_ends] - run.trace_ms[jingle], 1275.3, 1);
  const size_t message = at("mode 3", jingle_ends);
  const size_t exit_sound = at("timer0 54", message);
  ASSERT_LT(exit_sound, trace.size()) << "the exit sound plays with the message on the screen";
  const size_t exit_sound_ends = at("timer0 65536", exit_sound);
  EXPECT_NEAR(run.trace_ms[exit_sound_ends] - run.trace_ms[exit_sound], 654.1, 1);  // ExitSample
  EXPECT_EQ(at("vector 8 bios", 0), exit_sound_ends + 2) << "INT 8 goes back to the BIOS after the sound";
}

TEST(StartUp, AGameStartsAndTheTitlePhaseComesBack) {
  // Esc ends the game; the title phase comes back, and a second Esc leaves.
  const auto run = RunHeadless("wait 1500ms\npress Enter\nwait 2s\n" + std::string(kQuitGameAndLeave));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  // The game takes the keyboard for itself and gives it back.
  EXPECT_EQ(TraceLines(run, "vector 9"), (std::vector<std::string>{"vector 9 program", "vector 9 bios"}));
}

TEST(StartUp, TheGraveAccentOnTheTitleScreenSilencesTheSamplesAndStartsNoGame) {
  // Off, on and off again: only the jingle sounds, and the game starts on Enter.
  const auto run = RunHeadless("wait 2s\npress Grave\npress Grave\npress Grave\npress Enter\nwait 2s\n" +
                               std::string(kQuitGameAndLeave));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(TraceLines(run, "speaker on").size(), 1u);
  EXPECT_EQ(TraceLines(run, "timer0 54").size(), 1u);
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
  // The start-up jingle until 1.39 s, a game from 2 s (its opening sound until 3.63 s) to
  // 5 s, the program left at 6 s with the exit sound until 6.65 s; the window closes during
  // the jingle, in the title phase, during the game's opening sound, in the game, back in the
  // title phase, as the player leaves or during the exit sound.
  const std::vector<std::pair<double, std::string>> plan = {
      {2000, "press Enter"}, {5000, "press Esc"}, {6000, "press Esc"}};
  for (double close_ms : {200.0, 1500.0, 2500.0, 4000.0, 4999.9, 5500.0, 6000.0, 6300.0}) {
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
    EXPECT_EQ(TraceLines(run, "timer0").back(), "timer0 65536") << close_ms << ": a sound cut short";
    EXPECT_EQ(TraceLines(run, "speaker").back(), "speaker off") << close_ms;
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
