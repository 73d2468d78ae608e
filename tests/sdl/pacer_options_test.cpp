// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/daily_game.h"
#include "platform/sdl/options.h"
#include "platform/host/pacer.h"
#include "platform/host/wall_clock.h"

namespace platform::sdl {
namespace {

TEST(PacerTest, TheMachineWaitsUntilAMillisecondBeforeItsTimeIsDue) {
  Pacer pacer;
  pacer.Start(ClocksFromMs(1000), 5000000);
  EXPECT_EQ(pacer.DueAt(ClocksFromMs(1010)), 5010000);
  EXPECT_EQ(pacer.WaitBefore(ClocksFromMs(1010), 5000000), 9000);
  EXPECT_EQ(pacer.WaitBefore(ClocksFromMs(1010), 5009000), 0);
  EXPECT_EQ(pacer.WaitBefore(ClocksFromMs(1010), 5020000), 0);
  EXPECT_EQ(pacer.WaitBefore(ClocksFromMs(900), 5000000), 0);  // before the origin
}

TEST(PacerTest, OnlyAStallMovesTheOrigin) {
  Pacer pacer;
  pacer.Start(0, 0);
  EXPECT_FALSE(pacer.CatchUp(ClocksFromMs(50), 149000));  // 99 ms behind: it races to catch up
  EXPECT_NEAR(pacer.DueAt(ClocksFromMs(60)), 60000, 1);
  EXPECT_TRUE(pacer.CatchUp(ClocksFromMs(50), 151000));  // 101 ms: it is let off
  EXPECT_EQ(pacer.DueAt(ClocksFromMs(50)), 151000);
  EXPECT_NEAR(pacer.WaitBefore(ClocksFromMs(55), 151000), 4000, 1);
}

// At any speed, the latest machine time due by a wall time is due at most a microsecond before it.
TEST(PacerTest, TheLatestTimeDueByAWallTimeIsDueThen) {
  for (const int speed : {1, 3}) {
    Pacer pacer;
    pacer.SetSpeed(speed);
    pacer.Start(ClocksFromMs(1000), 5000000);
    for (const int64_t wall : {5000000, 5000001, 5000999, 5123457}) {
      const Clocks latest = pacer.LatestDueBy(wall);
      EXPECT_LE(pacer.DueAt(latest), wall) << "speed " << speed << ", wall " << wall;
      EXPECT_GE(pacer.DueAt(latest), wall - 1) << "speed " << speed << ", wall " << wall;
    }
    EXPECT_EQ(pacer.LatestDueBy(4000000), ClocksFromMs(1000)) << "before the origin";
  }
}

// Reads the window's words into fresh options; the error is empty when they were taken.
DesktopOptions Parse(std::vector<const char*> words, std::string& error) {
  words.insert(words.begin(), "krablo");
  DesktopOptions options;
  error = ReadCommandLine(DesktopInterface(options), static_cast<int>(words.size()), words.data()).error;
  return options;
}

TEST(DesktopOptionsTest, WindowOptionsAreTakenAndTheWordsAfterTheDoubleDashGoToTheProgram) {
  std::string error;
  const DesktopOptions options = Parse({"--scale", "3", "--fullscreen", "--", "word", "--scale", "9", "--"}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.scale, 3);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.command_line, (std::vector<std::string>{"word", "--scale", "9", "--"}));
}

TEST(DesktopOptionsTest, AWordBeforeTheDoubleDashIsRefused) {
  for (const char* word : {"word", "-x"}) {
    std::string error;
    const DesktopOptions options = Parse({"--fullscreen", word}, error);
    EXPECT_NE(error.find(word), std::string::npos) << error;
    EXPECT_TRUE(options.command_line.empty());
  }
}

TEST(DesktopOptionsTest, AScaleMustBeAWholeNumberInRange) {
  for (const char* value : {"0", "9", "-1", "2x", "", "two"}) {
    std::string error;
    Parse({"--scale", value}, error);
    EXPECT_NE(error, "") << value;
  }
  std::string error;
  Parse({"--scale"}, error);
  EXPECT_NE(error, "");
  EXPECT_EQ(Parse({"--scale", "8"}, error).scale, 8);
  EXPECT_EQ(error, "");
}

TEST(DesktopOptionsTest, EveryValueMayComeAfterAnEqualsSign) {
  std::string error;
  const DesktopOptions options =
      Parse({"--scale=2", "--data-dir=d=1", "--replay=r.krs", "--speed=5", "--fullscreen"}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.scale, 2);
  EXPECT_EQ(options.data_dir, "d=1");
  EXPECT_EQ(options.replay, "r.krs");
  EXPECT_EQ(options.speed, 5);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(Parse({"--record=out.krs"}, error).record, "out.krs");
  EXPECT_EQ(error, "");
}

TEST(DesktopOptionsTest, RefusalsNameTheOptionsThatDoNotGoTogether) {
  struct Case {
    std::vector<const char*> words;
    const char* error;
  };
  for (const Case& c : {
           Case{{"--speed", "2"}, "--speed sets how fast a replay runs: it needs --replay FILE"},
           Case{{"--speed=1", "--record", "r.krs"}, "--speed sets how fast a replay runs: it needs --replay FILE"},
           Case{{"--record", "a", "--replay", "b"}, "--record and --replay do not go together"},
           Case{{"--fullscreen=yes"}, "--fullscreen takes no value, not '--fullscreen=yes'"},
           Case{{"--desktop="}, "--desktop takes no value, not '--desktop='"},
           Case{{"--data-dir="}, "--data-dir takes a folder's name, not ''"},
           Case{{"--daily", "--replay", "r.krs"}, "--daily and --replay do not go together: a replay has its own seed"},
           Case{{"--replay", "r.krs", "--day=2026-12-31"}, "--day and --replay do not go together: a replay has its own seed"},
           Case{{"--day", "2027-02-30"}, "--day takes a date such as 2027-01-02, not after today, not '2027-02-30'"},
           Case{{"--day", "9999-12-31"}, "--day takes a date such as 2027-01-02, not after today, not '9999-12-31'"},
           Case{{"--hall", "ftp://hall.example"}, "--hall takes an http:// or https:// URL, not 'ftp://hall.example'"},
       }) {
    std::string error;
    Parse(c.words, error);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_EQ(Parse({"--speed", "3", "--replay", "r.krs"}, error).speed, 3);
  EXPECT_EQ(error, "");
}

TEST(DesktopOptionsTest, TheDayOfTheDaysGameIsTodayUnlessAnEarlierDayIsNamed) {
  std::string error;
  const DesktopOptions today = Parse({"--daily", "--hall", "http://127.0.0.1:8080"}, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(today.daily);
  EXPECT_FALSE(today.day);
  EXPECT_EQ(today.hall, "http://127.0.0.1:8080");
  const DesktopOptions earlier = Parse({"--day", "2026-12-31"}, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(earlier.daily);
  EXPECT_EQ(earlier.day, DayFromText("2026-12-31"));
  EXPECT_FALSE(Parse({}, error).daily);
}

TEST(DesktopOptionsTest, TheClockStartsAtTheTimeOfDayInBiosTicks) {
  EXPECT_EQ(BiosTicksAt(0), 0u);
  EXPECT_EQ(BiosTicksAt(43200ull * 1000000), 786520u);  // noon: 43200 s x 1193181 / 65536
  EXPECT_EQ(BiosTicksAt(86400ull * 1000000 - 1), 0x1800AFu);  // the last tick before midnight
}

}  // namespace
}  // namespace platform::sdl
