// The title phase on the headless machine: the idle turns between the title screen and the
// table, the buttons pressed by keys and by the mouse, and the options kept across a restart.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"

namespace {

using krablo_test::HeadlessResult;
using krablo_test::ReadFileBytes;
using krablo_test::RunHeadless;
using krablo_test::RunHeadlessAgain;
using krablo_test::TraceLines;

constexpr double kTickMs = 65536 * 1000.0 / 1193181.0;
const char kExitMessage[] = "Thank You for playing KRABLO... Dorvu\n";

std::vector<double> TimesOf(const HeadlessResult& run, const std::string& line) {
  std::vector<double> times;
  for (size_t i = 0; i < run.trace.size(); ++i)
    if (run.trace[i] == line) times.push_back(run.trace_ms[i]);
  return times;
}

std::vector<uint8_t> Dump(const HeadlessResult& run, const std::string& name) {
  std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/" + name);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
  bytes.resize(64000);
  return bytes;
}

// The pixels of a rectangle, row by row.
std::vector<uint8_t> Area(const std::vector<uint8_t>& dump, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.push_back(dump[y * 320 + x]);
  return pixels;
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
std::string ClickAt(int x, int y) {
  return "move " + std::to_string(x - 1) + " " + std::to_string(y - 1) + "\nclick\nwait 200ms\n";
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

TEST(TitlePhase, AMovingPointerKeepsTheTitleScreenUp) {
  std::string script;
  for (int s = 10; s <= 40; s += 10) script += "at " + std::to_string(s) + "s\nmove " + std::to_string(s) + " 50\n";
  const auto run = RunHeadless(script + "at 65s\ndump still\nat 75s\ndump table\n" + krablo_test::kLeaveFromTheTable);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(TitleTop(Dump(run, "still")), TitleTop(Dump(run, "table")));
  const std::vector<double> hidden = TimesOf(run, "mouse 2");
  ASSERT_FALSE(hidden.empty());
  EXPECT_GT(hidden[0], 40000 + 545 * kTickMs) << "the table comes 546 ticks after the last movement";
  EXPECT_LT(hidden[0], 40000 + 557 * kTickMs) << "noticed within the ten ticks it is looked for";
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

}  // namespace
