// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of the play screen as whole runs on the headless machine show them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "play/game_state.h"
#include "play/panels.h"
#include "platform/memory.h"
#include "tests/support/headless_run.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::HeadlessResult;
using krablo_test::ReadWholeFile;
using krablo_test::kQuitGameAndLeave;
using krablo_test::RunHeadless;

// Both corners are inclusive, so kScoreField covers 107 - 45 + 1 = 63 columns and 12 - 5 + 1 = 8
// rows.
struct Box {
  int x1, y1, x2, y2;
};
constexpr Box kScoreField = {45, 5, 107, 12};
constexpr Box kCrushedField = {260, 154, 293, 166};
// Nine columns by fourteen rows. IconFrameShown compares this region with a frame's whole pixel
// buffer, so a frame of any other size can't match.
constexpr Box kIcon = {236, 159, 244, 172};

// The runs' screens are compared with what the game's own displays draw on a machine here.
// Each run waits out the sounds of start-up and of the game's start before it looks.
class PanelsInPlay : public krablo_test::MachineTest {
 protected:
  // GameFont and the resource tables are globals that the displays and IconFrames draw on, so they
  // are filled before a test compares anything. TearDown frees the font loaded here.
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
  }
  void TearDown() override { FreeFont(GameFont); }

  // Keeps the 64000 pixels and drops the 768 bytes of the DAC. A dump of the wrong size fails the
  // test but doesn't stop it; the resize then pads a short one with zeros, so Region still reads
  // within the string.
  static std::string Dump(const HeadlessResult& run, const std::string& name) {
    std::string bytes = ReadWholeFile(run.directory + "/" + name);
    EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
    bytes.resize(64000);
    return bytes;
  }
  // Joins the box's rows into one string, top to bottom. Nothing is clipped: the box must lie
  // within the 320 by 200 screen.
  static std::string Region(const uint8_t* screen, Box b) {
    std::string pixels;
    for (int y = b.y1; y <= b.y2; ++y) pixels.append(reinterpret_cast<const char*>(screen) + y * 320 + b.x1, b.x2 - b.x1 + 1);
    return pixels;
  }
  static std::string Region(const std::string& dump, Box b) {
    return Region(reinterpret_cast<const uint8_t*>(dump.data()), b);
  }
  // Whether the box of `dump` looks as `show` draws it.
  static bool Shows(const std::string& dump, Box box, const std::function<void()>& show) {
    // The drawing stays on the test machine's screen, and nothing here clears it between calls.
    // The comparison therefore counts on `show` repainting its whole box.
    show();
    return Region(dump, box) == Region(krablo_test::Screen(), box);
  }
  static bool ShowsScore(const std::string& dump, int32_t score) {
    return Shows(dump, kScoreField, [score] {
      // ShowScore takes no argument, so the value goes in through the global Score, which keeps it
      // afterwards.
      Score = score;
      ShowScore();
    });
  }
  // The frame of the panel icon that the dump shows, or -1.
  static int IconFrameShown(const std::string& dump) {
    const std::string shown = Region(dump, kIcon);
    for (int i = 0; i < 5; ++i) {
      const Image& frame = *IconFrames[i];
      if (shown == std::string(reinterpret_cast<const char*>(frame.Pixels()), frame.Width() * frame.Height())) return i;
    }
    return -1;
  }
};

TEST_F(PanelsInPlay, TheCrushedCounterShowsARandomNumberUntilTheFirstGameCountsItsOwn) {
  std::set<int> shown_at_start;
  for (const char* seed : {"4242", "777", "123456"}) {
    const auto run = RunHeadless("wait 3s\ndump title\npress Enter\nwait 3s\ndump game\n" + std::string(kQuitGameAndLeave),
                                 {"--seed", seed});
    ASSERT_EQ(run.status, 0);
    const std::string title = Dump(run, "title");
    int found = -1;
    // The number is read back by drawing each candidate until one matches. The search runs past
    // the accepted 3 to 102, so a number such as 150 is reported as itself; no match leaves -1,
    // which fails the lower bound.
    for (uint16_t v = 0; v <= 200 && found < 0; ++v)
      if (Shows(title, kCrushedField, [v] { ShowCrushed(v); })) found = v;
    EXPECT_GE(found, 3) << "seed " << seed;
    EXPECT_LE(found, 102) << "seed " << seed;
    shown_at_start.insert(found);
    EXPECT_TRUE(Shows(Dump(run, "game"), kCrushedField, [] { ShowCrushed(0); })) << "seed " << seed;
  }
  EXPECT_GT(shown_at_start.size(), 1u) << "the number is drawn at random";
}

TEST_F(PanelsInPlay, ThePanelIconStepsOnEveryOddTickOfPlay) {
  std::string script = "wait 3s\npress Enter\nwait 3s\n";
  constexpr int kDumps = 24;
  for (int i = 0; i < kDumps; ++i) script += "wait 1t\ndump d" + std::to_string(i) + "\n";
  script += kQuitGameAndLeave;
  const auto run = RunHeadless(script, {"--seed", "4242"});
  ASSERT_EQ(run.status, 0);
  int changes = 0, previous = -1;
  for (int i = 0; i < kDumps; ++i) {
    const int frame = IconFrameShown(Dump(run, "d" + std::to_string(i)));
    // Stopping here keeps a -1 from being counted as a change of frame.
    ASSERT_GE(frame, 0) << "dump " << i << " shows a frame of the icon";
    if (i > 0 && frame != previous) ++changes;
    previous = frame;
  }
  // 23 intervals of a tick: a step every other tick, and every step shows another frame.
  EXPECT_GE(changes, 11);
  EXPECT_LE(changes, 12);
}

TEST_F(PanelsInPlay, AFreezeChargedWithBackspaceLowersTheScoreShown) {
  // Backspace toggles: the first and third presses freeze, the second thaws. The closing Space
  // ends the last freeze, since Esc ends a game only once it is no longer frozen.
  const auto run = RunHeadless(
      "wait 3s\npress Enter\nwait 3s\ndump before\npress Backspace\nwait 200ms\ndump frozen\n"
      "press Backspace\nwait 200ms\ndump thawed\npress Backspace\nwait 200ms\ndump again\n"
      "press Space\nwait 1s\n" + std::string(kQuitGameAndLeave),
      {"--seed", "4242"});
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(ShowsScore(Dump(run, "before"), 0));
  EXPECT_TRUE(ShowsScore(Dump(run, "frozen"), -137)) << "137 x 1 x 1 at Level 0 without walkers";
  EXPECT_TRUE(ShowsScore(Dump(run, "thawed"), -137)) << "ending the freeze is free";
  EXPECT_TRUE(ShowsScore(Dump(run, "again"), -274)) << "each freeze is charged";
}

}  // namespace
