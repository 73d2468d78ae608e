// SPDX-License-Identifier: GPL-3.0-or-later
// The title phase on the headless machine: the idle turns between the title screen and the
// table, the buttons pressed by keys and by either mouse button, the options' limits, the
// name's, the hall of fame, and the options kept across a restart.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "scores/score_file.h"
#include "shell/title_screen.h"
#include "tests/support/frame_dump.h"
#include "tests/support/game_on_test_machine.h"
#include "tests/support/headless_run.h"

namespace {

using krablo_test::Area;
using krablo_test::Dump;
using krablo_test::HeadlessResult;
using krablo_test::ReadFileBytes;
using krablo_test::RunHeadless;
using krablo_test::RunHeadlessAgain;
using krablo_test::RunHeadlessOn;
using krablo_test::TraceLines;

constexpr double kTickMs = 65536 * 1000.0 / 1193181.0;
const char kExitMessage[] = "Thank You for playing KRABLO... Dorvu\n";

std::vector<double> TimesOf(const HeadlessResult& run, const std::string& line) {
  std::vector<double> times;
  for (size_t i = 0; i < run.trace.size(); ++i)
    if (run.trace[i] == line) times.push_back(run.trace_ms[i]);
  return times;
}

// The upper part of the title picture, which neither the name nor the caret reaches.
std::vector<uint8_t> TitleTop(const std::vector<uint8_t>& dump) { return Area(dump, 0, 0, 208, 130); }

// Where the name's strokes are: colour 14 in the name field.
std::set<std::pair<int, int>> NameStrokes(const std::vector<uint8_t>& dump) {
  std::set<std::pair<int, int>> strokes;
  for (int y = 139; y <= 146; ++y)
    for (int x = 7; x <= 165; ++x)
      if (dump[y * 320 + x] == 14) strokes.insert({x, y});
  return strokes;
}

struct StoredOptions {
  int level, height, crush;
  std::string name;
  bool operator==(const StoredOptions&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StoredOptions& o) {
  return out << "level " << o.level << ", height " << o.height << ", crush " << o.crush << ", name \"" << o.name
             << "\"";
}
StoredOptions StoredIn(const HeadlessResult& run) {
  std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/KRABLO.HST");
  EXPECT_EQ(bytes.size(), kScoreFileBytes);
  bytes.resize(kScoreFileBytes);
  Scramble(bytes.data() + 3, NameKey.data(), 1 + kLongestName);
  return {bytes[0], bytes[1], bytes[2], std::string(reinterpret_cast<const char*>(bytes.data() + 4), bytes[3])};
}

// The pointer put where a click reaches the title screen's pixel (x, y): the title phase takes
// half the driver's x, and one more on either axis.
std::string ClickAt(int x, int y, const std::string& button = "left") {
  return "move " + std::to_string(x - 1) + " " + std::to_string(y - 1) + "\nclick " + button + "\nwait 200ms\n";
}

TEST(TitlePhase, IdleTheTitleScreenAndTheTableTakeTurnsEvery546Ticks) {
  const auto run = RunHeadless("at 20s\ndump title\nat 45s\ndump table\nat 75s\ndump again\nat 80s\npress Esc\n");
  ASSERT_EQ(run.status, 0);
  // The pointer shows with the title screen and hides with the table.
  const std::vector<double> shown = TimesOf(run, "mouse 1"), hidden = TimesOf(run, "mouse 2");
  ASSERT_GE(shown.size(), 2u);
  ASSERT_GE(hidden.size(), 1u);
  EXPECT_LT(shown[0], 2000) << "the title screen comes first";
  for (const double gap : {hidden[0] - shown[0], shown[1] - hidden[0]}) {
    EXPECT_GT(gap, 545 * kTickMs);
    EXPECT_LT(gap, 547 * kTickMs);
  }
  EXPECT_EQ(TitleTop(Dump(run, "title")), TitleTop(Dump(run, "again")));
  EXPECT_NE(TitleTop(Dump(run, "title")), TitleTop(Dump(run, "table")));
  EXPECT_EQ(TraceLines(run, "vector 9 program").size(), 0u) << "no game started";
}

// Across or straight up and down: either way the pointer has moved.
TEST(TitlePhase, AMovingPointerKeepsTheTitleScreenUp) {
  for (const bool across : {true, false}) {
    std::string script;
    for (int s = 10; s <= 40; s += 10) {
      const std::string place = across ? std::to_string(s) + " 50" : "50 " + std::to_string(s);
      script += "at " + std::to_string(s) + "s\nmove " + place + "\n";
    }
    const auto run = RunHeadless(script + "at 65s\ndump still\nat 75s\ndump table\n" + krablo_test::kLeaveFromTheTable);
    const char* way = across ? "across" : "up and down";
    ASSERT_EQ(run.status, 0) << way;
    EXPECT_NE(TitleTop(Dump(run, "still")), TitleTop(Dump(run, "table"))) << way;
    const std::vector<double> hidden = TimesOf(run, "mouse 2");
    ASSERT_FALSE(hidden.empty()) << way;
    EXPECT_GT(hidden[0], 40000 + 545 * kTickMs) << way << ": the table comes 546 ticks after the last movement";
    EXPECT_LT(hidden[0], 40000 + 557 * kTickMs) << way << ": noticed within the ten ticks it is looked for";
  }
}

TEST(TitlePhase, AKeyOrAClickOnTheTableOnlyEndsIt) {
  // The table is up from about 31.4 s; the click lands where the start button is.
  for (const std::string input : {"type x\n", "move 15 70\nclick\n"}) {
    const auto run = RunHeadless("at 35s\n" + input + "wait 1s\ndump back\nat 45s\ndump later\npress Esc\n");
    ASSERT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.output, kExitMessage) << input;
    EXPECT_EQ(TraceLines(run, "vector 9 program").size(), 0u) << input << ": no game started";
    EXPECT_EQ(StoredIn(run).name, "") << input << ": nothing typed into the name";
    EXPECT_EQ(TimesOf(run, "timer0 54").size(), 3u) << input << ": the jingle, the leave button, the exit";
    const std::vector<double> shown = TimesOf(run, "mouse 1");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_GT(shown[1], 35000) << input;
    EXPECT_LT(shown[1], 35200) << input << ": the title screen came back at once";
    EXPECT_EQ(TitleTop(Dump(run, "back")), TitleTop(Dump(run, "later"))) << input;
  }
}

TEST(TitlePhase, EscPressesTheLeaveButtonClicksLetsItUpFadesAndLeaves) {
  const auto first = RunHeadless("wait 2s\npress Esc 100ms\n");
  ASSERT_EQ(first.status, 0);
  const std::vector<double> clicks = TimesOf(first, "timer0 54");
  ASSERT_EQ(clicks.size(), 3u);
  // The same run again, looked at while the button clicks.
  ASSERT_LT(clicks[1] + 5, 2100) << "Esc is read within a tick";
  const auto pressed =
      RunHeadless("wait 2s\ndown Esc\nat " + std::to_string(clicks[1] + 5) + "ms\ndump pressed\nat 2100ms\nup Esc\n");
  ASSERT_EQ(pressed.status, 0);
  const std::vector<uint8_t> dump = Dump(pressed, "pressed");
  EXPECT_EQ(dump[61 * 320 + 184], 26) << "the leave button's dark top-left edge";
  EXPECT_EQ(dump[70 * 320 + 202], 28) << "and its bottom-right edge";
  // After the click the button goes up, the pointer hides, the screen fades, and the exit begins.
  std::vector<std::string> after;
  for (size_t i = 0; i < first.trace.size(); ++i)
    if (first.trace_ms[i] > clicks[1] && first.trace[i].rfind("speaker", 0) != 0) after.push_back(first.trace[i]);
  ASSERT_GE(after.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 12),
            (std::vector<std::string>{"timer0 65536", "vector 8 program", "mouse 2", "mouse 1", "mouse 2", "dac 0 256",
                                      "dac 0 256", "dac 0 256", "dac 0 256", "dac 0 256", "dac 0 256", "dac 0 256"}));
  EXPECT_EQ(after[12].rfind("file ", 0), 0u) << "then the exit saves the score file";
  EXPECT_EQ(first.output, kExitMessage);
}

TEST(TitlePhase, TheOptionsSetAreInTheFileAfterTheExitAndShownAtTheNextStart) {
  const auto first = RunHeadless(
      "wait 2s\npress Right\npress Right\npress Right\npress Up\npress Up\npress Tab\ntype Ann\nwait 1s\n"
      "dump changed\npress Esc\n");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(StoredIn(first), (StoredOptions{3, 2, 1, "Ann"}));
  const auto fresh = RunHeadless("wait 2s\ndump fresh\npress Esc\n");
  const auto again = RunHeadlessAgain(first, "wait 2s\ndump again\npress Esc\n");
  ASSERT_EQ(again.status, 0);
  const std::vector<uint8_t> changed = Dump(first, "changed"), shown = Dump(again, "again"), plain = Dump(fresh, "fresh");
  EXPECT_EQ(TitleTop(changed), TitleTop(shown)) << "the level, CrushMode and the height as they were left";
  EXPECT_NE(TitleTop(plain), TitleTop(shown));
  EXPECT_EQ(NameStrokes(changed), NameStrokes(shown));
  EXPECT_FALSE(NameStrokes(shown).empty());
  EXPECT_TRUE(NameStrokes(plain).empty());
  EXPECT_EQ(StoredIn(again), StoredIn(first));
}

TEST(TitlePhase, AtALimitTheButtonStillGoesDownAndClicks) {
  std::string script = "wait 2s\n";
  for (int i = 0; i < 12; ++i) script += "press Right\nwait 100ms\n";
  script += "press Down\nwait 100ms\npress Down\nwait 100ms\npress Esc\n";
  const auto run = RunHeadless(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(StoredIn(run), (StoredOptions{9, 0, 0, ""}));
  EXPECT_EQ(TimesOf(run, "timer0 54").size(), 1u + 12 + 2 + 1 + 1) << "every press clicked";
}

TEST(TitlePhase, AClickOnEachButtonDoesWhatItsKeyDoes) {
  const auto keys = RunHeadless(
      "wait 2s\npress Right\npress Right\npress Left\npress Up\npress Up\npress Down\npress Tab\nwait 1s\n"
      "move 150 5\nwait 1s\ndump options\npress Esc\n");
  const auto clicks = RunHeadless("wait 2s\n" + ClickAt(107, 104) + ClickAt(107, 104) + ClickAt(92, 104) +
                                  ClickAt(180, 104) + ClickAt(180, 104) + ClickAt(180, 118) + ClickAt(16, 104) +
                                  "wait 1s\nmove 150 5\nwait 1s\ndump options\n" + ClickAt(193, 65));
  ASSERT_EQ(keys.status, 0);
  ASSERT_EQ(clicks.status, 0);
  EXPECT_EQ(clicks.output, kExitMessage) << "the leave button leaves";
  EXPECT_EQ(StoredIn(clicks), (StoredOptions{1, 1, 1, ""}));
  EXPECT_EQ(StoredIn(clicks), StoredIn(keys));
  EXPECT_EQ(TitleTop(Dump(clicks, "options")), TitleTop(Dump(keys, "options")));
  EXPECT_EQ(TimesOf(clicks, "timer0 54").size(), TimesOf(keys, "timer0 54").size());
}

TEST(TitlePhase, TheStartButtonReactsFromItsLeftEdgeToItsRightOne) {
  struct Case {
    int x;
    bool starts;
  };
  for (const Case c : {Case{4, true}, Case{28, true}, Case{16, true}, Case{3, false}, Case{29, false}}) {
    const auto run = RunHeadless("wait 2s\n" + ClickAt(c.x, 70) + "wait 2s\n" +
                                 (c.starts ? krablo_test::kQuitGameAndLeave : "press Esc\n"));
    ASSERT_EQ(run.status, 0) << c.x;
    EXPECT_EQ(TraceLines(run, "vector 9 program").size(), c.starts ? 1u : 0u) << "pixel " << c.x;
  }
}

// What the title screen shows, told by drawing each thing it could show with the game's own
// routines on the test machine and finding the one that matches the run's screen pixel for pixel.
class TitleScreenShown : public krablo_test::GameOnTestMachine {
 protected:
  struct Box {
    int x1, y1, x2, y2;
  };
  // The first of `count` drawings that shows in `box` of `screen` as `draw(i)` draws it; -1 for none.
  int Shown(const std::vector<uint8_t>& screen, Box box, int count, const std::function<void(int)>& draw) {
    const std::vector<uint8_t> there = Area(screen, box.x1, box.y1, box.x2, box.y2);
    for (int i = 0; i < count; ++i) {
      PutImage(2, 2, true, TitlePicture);
      draw(i);
      if (Area(ScreenNow(), box.x1, box.y1, box.x2, box.y2) == there) return i;
    }
    return -1;
  }

  // The names on the hall of fame's three lines, "?" where none of the table's shows.
  std::vector<std::string> HallOfFame(const std::vector<uint8_t>& screen, const ScoreTable& table) {
    std::vector<std::string> names;
    for (const int y : {153, 167, 181}) {
      const int i = Shown(screen, {60, y, 208, y + 7}, kTableRows,
                          [&](int k) { DrawText(67, y, table[k].Name.Text(), 15, 8, GameFont); });
      names.push_back(i < 0 ? "?" : std::string(table[i].Name.Text()));
    }
    return names;
  }

  // The level, the height and CrushMode the option boxes show, -1 for what none shows.
  std::vector<int> Options(const std::vector<uint8_t>& screen) {
    return {Shown(screen, {69, 113, 148, 122}, 10, [](int level) { ShowStartLevel(static_cast<uint8_t>(level)); }),
            Shown(screen, {191, 100, 203, 122}, 24, [](int height) { ShowStartHeight(static_cast<uint8_t>(height)); }),
            Shown(screen, {8, 113, 46, 122}, 2, [](int on) { ShowCrushMode(on != 0); })};
  }

  // The name field from its start to a pixel past this name's end, as the title screen draws it.
  std::vector<uint8_t> DrawnName(const std::string& name) {
    FillBox(kNameX, kNameY, 170, kNameY + 7, 16);
    DrawText(kNameX, kNameY, name, kNameColour, kNameShade, GameFont);
    return NameFieldOf(ScreenNow(), name);
  }
  // The same part of the name field of `screen`.
  static std::vector<uint8_t> NameFieldOf(const std::vector<uint8_t>& screen, const std::string& name) {
    return Area(screen, kNameX, kNameY, kNameX + TextWidth(name, GameFont), kNameY + 7);
  }
};

ScoreEntry Ranked(const char* name, int32_t score, uint16_t crushed, uint32_t key_presses) {
  ScoreEntry e;
  e.Name = MakeName(name);
  e.Score = score;
  e.CrushedCount = crushed;
  e.KeyPresses = key_presses;
  return e;
}

TEST_F(TitleScreenShown, TheHallOfFameNamesTheBestTheGreatestCrusherAndTheMostKeysTiesGoingToTheBetterRank) {
  // Cyril and Fay crushed the most, Bob and Emil pressed the most keys; the key counts do not
  // fit 16 bits, and cut to them Dana's would lead.
  const ScoreTable table = {Ranked("Ada", 900, 5, 10),   Ranked("Bob", 700, 3, 70000),
                            Ranked("Cyril", 500, 41, 20), Ranked("Dana", 300, 2, 65000),
                            Ranked("Emil", 200, 7, 70000), Ranked("Fay", 100, 41, 5),
                            Ranked("Gus", 50, 40, 1),     Ranked("Hana", 0, 0, 0)};
  const auto run = RunHeadlessOn(ScoreFileFor(table), "wait 2s\ndump title\npress Esc\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(HallOfFame(Dump(run, "title"), table), (std::vector<std::string>{"Ada", "Cyril", "Bob"}));
}

// Each option to both its limits and held there, by its key and by a click of either button
// on its button, each step shown on the screen; the options end at 9, 23 and On in the file.
TEST_F(TitleScreenShown, TheOptionsStopAtTheirLimitsByKeysAndByClicksOfEitherButton) {
  struct Step {
    const char* what;
    const char* key;
    int x, y;  // a pixel of its button
    int times;
    uint8_t level, height;
    bool crush;
  };
  const Step steps[] = {
      {"the level up twice", "Right", 107, 104, 2, 2, 0, false},
      {"the level down to 0 and held", "Left", 92, 104, 4, 0, 0, false},
      {"the level up to 9 and held", "Right", 107, 104, 11, 9, 0, false},
      {"the height up twice", "Up", 180, 104, 2, 9, 2, false},
      {"the height down to 0 and held", "Down", 180, 118, 4, 9, 0, false},
      {"the height up to 22", "Up", 180, 104, 22, 9, 22, false},
      {"the height up to 23 and held", "Up", 180, 104, 3, 9, 23, false},
      {"CrushMode on", "Tab", 16, 104, 1, 9, 23, true},
      {"CrushMode off again", "Tab", 16, 104, 1, 9, 23, false},
      {"CrushMode on again", "Tab", 16, 104, 1, 9, 23, true},
  };
  for (const std::string way : {"keys", "left", "right"}) {
    std::string script = "wait 2s\n";
    for (size_t i = 0; i < std::size(steps); ++i) {
      for (int n = 0; n < steps[i].times; ++n)
        script += way == "keys" ? "press " + std::string(steps[i].key) + "\n" : ClickAt(steps[i].x, steps[i].y, way);
      script += "wait 300ms\ndump step" + std::to_string(i) + "\n";
    }
    script += way == "keys" ? "press Esc\n" : ClickAt(193, 65, way);
    const auto run = RunHeadless(script);
    ASSERT_EQ(run.status, 0) << way;
    EXPECT_EQ(run.output, kExitMessage) << way << ": the leave button leaves";
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      EXPECT_EQ(Options(Dump(run, "step" + std::to_string(i))), (std::vector<int>{s.level, s.height, s.crush}))
          << way << ": " << s.what << ": the level, the height and CrushMode shown";
    }
    EXPECT_EQ(StoredIn(run), (StoredOptions{9, 23, 1, ""})) << way;
  }
}

// Typed on the title screen, the name stops growing at 40 characters, or where the next
// character would make it 137 pixels wide or more; Backspace takes the last one back, and each
// character taken or taken back clicks.
TEST_F(TitleScreenShown, TheNameStopsAtFortyCharactersOrAtItsBoxsWidthAndBackspaceTakesOneBack) {
  struct Case {
    const char* what;
    std::string typed, full, retyped, after;
    size_t clicks;  // for the characters taken and Backspace
  };
  const std::string ws(14, 'W');
  // After the W's "a" would make the name 137 pixels wide, "5" makes it 136 and "." 139.
  ASSERT_EQ(TextWidth(ws + "5a", GameFont), 137);
  ASSERT_EQ(TextWidth(ws + "55", GameFont), 136);
  ASSERT_EQ(TextWidth(ws + "55.", GameFont), 139);
  ASSERT_LT(TextWidth(std::string(40, '.'), GameFont), 137) << "forty full stops fit the box";
  const Case cases[] = {
      {"the width", ws + "5a5.", ws + "55", "l", ws + "5l", 14 + 2 + 1 + 1},
      {"forty characters", std::string(42, '.'), std::string(40, '.'), ",,", std::string(39, '.') + ",", 40 + 1 + 1},
  };
  for (const Case& c : cases) {
    const auto run = RunHeadless("wait 2s\ntype " + c.typed + "\nwait 300ms\ndump full\npress Backspace\ntype " +
                                 c.retyped + "\nwait 300ms\ndump after\npress Esc\n");
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(StoredIn(run).name, c.after) << c.what;
    EXPECT_TRUE(NameFieldOf(Dump(run, "full"), c.full) == DrawnName(c.full))
        << c.what << ": \"" << c.full << "\" shown";
    EXPECT_TRUE(NameFieldOf(Dump(run, "after"), c.after) == DrawnName(c.after))
        << c.what << ": \"" << c.after << "\" shown";
    EXPECT_EQ(TimesOf(run, "timer0 54").size(), c.clicks + 3) << c.what << ": besides the jingle, Esc and the exit";
  }
}

}  // namespace
