// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ClocksFromMs;
using platform::Key;
using platform::KeyFromName;
using platform::script::ParseScript;
using platform::script::ParseTime;
using platform::script::ScriptAction;
using platform::script::ScriptError;
using Kind = ScriptAction::Kind;

// For scripts that must parse: an error fails the calling test with the parser's message, but the
// test goes on with whatever actions came back, so callers that index into them check the size
// first where a wrong count is likely.
std::vector<ScriptAction> Parse(const std::string& text) {
  std::optional<ScriptError> error;
  auto actions = ParseScript(text, error);
  EXPECT_FALSE(error) << error->message;
  return actions;
}

// "KeyDown Left @40" for each key action, to compare timelines at a glance.
std::vector<std::string> KeyTimeline(const std::vector<ScriptAction>& actions) {
  std::vector<std::string> lines;
  for (const ScriptAction& a : actions) {
    if (a.kind != Kind::KeyDown && a.kind != Kind::KeyUp) continue;
    // Times are whole clocks and a millisecond is not a whole number of them, so the way back can
    // land just under the millisecond. Adding 0.5 before the cast rounds to the nearest, where a
    // bare cast could show 139 for 140.
    lines.push_back(std::string(a.kind == Kind::KeyDown ? "down " : "up ") + std::to_string(a.key) +
                    " @" + std::to_string(static_cast<int>(platform::MsFromClocks(a.when) + 0.5)));
  }
  return lines;
}

// The name must be one KeyFromName knows, since its result is dereferenced unchecked.
std::string Code(const char* name) { return std::to_string(*KeyFromName(name)); }

TEST(Script, TimesTakeTheirUnits) {
  EXPECT_EQ(ParseTime("250ms"), ClocksFromMs(250));
  // One and a half seconds are 1789772 whole clocks, the fraction being dropped; a `t` in the next
  // line is 65536 clocks.
  EXPECT_EQ(ParseTime("1.5s"), platform::Clocks{1789772});
  EXPECT_EQ(ParseTime("18t"), platform::Clocks{18 * 65536});
  // Each is refused for its own reason: nothing at all, no unit, no number, a sign, two points, a
  // space before the unit, an unknown unit, and a time past the million seconds a script may last.
  for (const char* bad : {"", "5", "ms", "-3s", "1.2.3s", "4 s", "2h", "2000000s"}) {
    EXPECT_FALSE(ParseTime(bad)) << bad;
  }
}

TEST(Script, PressesAndTypingMoveTheTimeOn) {
  const auto actions = Parse(
      "# a comment line\n"
      "wait 100ms   # and a comment after a command\n"
      "press Left\n"
      "press Up 200ms\n"
      "at 1s\n"
      "type aB \n");
  // A press without a length holds its key for 40 ms and moves the time on by as much: Left goes
  // down at 100 and up at 140, where Up starts, to end at 340 after its 200 ms. `at` then sets the
  // time outright. The capital B is wrapped in LeftShift at the same times as its own events, so
  // the order of the actions matters as well as their times. The space at the end of the type line
  // is not typed.
  EXPECT_EQ(KeyTimeline(actions),
            (std::vector<std::string>{"down " + Code("Left") + " @100", "up " + Code("Left") + " @140",
                                      "down " + Code("Up") + " @140", "up " + Code("Up") + " @340",
                                      "down " + Code("A") + " @1000", "up " + Code("A") + " @1040",
                                      "down " + Code("LeftShift") + " @1040", "down " + Code("B") + " @1040",
                                      "up " + Code("B") + " @1080", "up " + Code("LeftShift") + " @1080"}));
}

TEST(Script, TypingKeepsInnerSpaces) {
  const auto actions = Parse("type a b\n");
  // Three characters, each with a down and an up, make six entries; the first two belong to `a`,
  // so index 2 is the space going down.
  EXPECT_EQ(KeyTimeline(actions).size(), 6u);
  EXPECT_EQ(actions[2].key, *KeyFromName("Space"));
}

TEST(Script, MouseScreensAndClose) {
  const auto actions = Parse("move 319 199\nclick right\nclick\nshot a.png\ndump b.bin\nclose\n");
  // The move, shot, dump and close give one action each and the two clicks two each, which makes
  // eight. The check is an assertion because the lines below index up to 7.
  ASSERT_EQ(actions.size(), 8u);
  EXPECT_EQ(actions[0].kind, Kind::MouseMove);
  EXPECT_EQ(actions[0].x, 319);
  EXPECT_EQ(actions[0].y, 199);
  EXPECT_EQ(actions[1].button, 1);
  EXPECT_TRUE(actions[1].pressed);
  EXPECT_FALSE(actions[2].pressed);
  // A click holds its button for 40 ms and moves the time on, so the second click, which names no
  // button and so takes the left one, ends at 80 ms, where the shot is taken.
  EXPECT_EQ(actions[2].when, ClocksFromMs(40));
  EXPECT_EQ(actions[3].button, 0);
  EXPECT_EQ(actions[5].kind, Kind::Shot);
  EXPECT_EQ(actions[5].file, "a.png");
  EXPECT_EQ(actions[5].when, ClocksFromMs(80));
  EXPECT_EQ(actions[6].kind, Kind::Dump);
  EXPECT_EQ(actions[7].kind, Kind::Close);
}

// What a recording holds beyond the other commands: its seed first, a button held and let go,
// typed text the BIOS could not make from keys.
TEST(Script, SeedButtonsAndKeystrokes) {
  // This seed is the highest accepted; BadLinesAreNamedByNumber has the next number refused.
  // Unlike click, mousedown and mouseup take no time of their own: only the wait separates them,
  // and the keystroke falls on the same 6 ms as the release.
  const auto actions = Parse("seed 1573039\nat 5ms\nmousedown right\nwait 1ms\nmouseup\nkeystroke 13A9\n");
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].kind, Kind::Seed);
  EXPECT_EQ(actions[0].seed, 1573039u);
  EXPECT_EQ(actions[1].kind, Kind::MouseButton);
  EXPECT_EQ(actions[1].button, 1);
  EXPECT_TRUE(actions[1].pressed);
  EXPECT_EQ(actions[1].when, ClocksFromMs(5));
  EXPECT_EQ(actions[2].button, 0);
  EXPECT_FALSE(actions[2].pressed);
  EXPECT_EQ(actions[2].when, ClocksFromMs(6));
  EXPECT_EQ(actions[3].kind, Kind::Keystroke);
  EXPECT_EQ(actions[3].keystroke, 0x13A9);
  EXPECT_EQ(actions[3].when, ClocksFromMs(6));
}

TEST(Script, BadLinesAreNamedByNumber) {
  struct Case {
    const char* script;
    int line;
  };
  for (const Case c : {Case{"wait 1s\nwait 1.5\n", 2}, Case{"press\n", 1}, Case{"\n\ndown Left Right\n", 3},
                       Case{"click middle\n", 1}, Case{"move -1 5\n", 1}, Case{"type \n", 1},
                       Case{"wait 900000s\nwait 900000s\n", 2}, Case{"shot\n", 1},
                       Case{"seed 1573040\n", 1}, Case{"seed -1\n", 1}, Case{"seed 5\nseed 5\n", 2},
                       Case{"wait 1s\nseed 5\n", 2}, Case{"press Up\nseed 5\n", 2},
                       Case{"shot a\nseed 5\n", 2}, Case{"mousedown middle\n", 1},
                       Case{"keystroke 12345\n", 1}, Case{"keystroke xy\n", 1}, Case{"keystroke -1\n", 1}}) {
    std::optional<ScriptError> error;
    // One bad line empties the whole result, including the actions of the good lines before it, so
    // no part of a broken script is played.
    EXPECT_TRUE(ParseScript(c.script, error).empty());
    ASSERT_TRUE(error) << c.script;
    EXPECT_EQ(error->line, c.line) << c.script;
  }
}

TEST(Script, OnlyTextInLinesOfBoundedLengthIsRead) {
  struct Case {
    std::string script;
    int line;  // 0: read whole
    std::string message;
  };
  // The five characters taken off are those of "type ", so the line is exactly as long as allowed,
  // its newline not counted; one more `a` in the second case goes over. The same text also tests
  // the time limit: 4091 letters at 40 ms each take about 164 s, more than the 10 s left after a
  // wait of 999990 s.
  const std::string longest(platform::script::kLongestScriptLine - 5, 'a');
  const Case cases[] = {
      {"type " + longest + "\n", 0, ""},
      {"wait 1s\ntype " + longest + "a\n", 2, "longer than 4096 characters"},
      {std::string("type a\0b\n", 9), 1, "the script is not text: it holds the control code 0x00"},
      {"# \x1b[2J\n", 1, "the script is not text: it holds the control code 0x1B"},
      {"wait 1s\r\n\tpress A\r\n", 0, ""},
      {"wait 999990s\ntype " + longest + "\n", 2, "the script runs past a million seconds"},
      // What a line held, quoted so that it can be read.
      {"\xEF\xBB\xBF" "seed 5\n", 1, "unknown command '<byte order mark>seed'"},
      {"type Zo\xC3\xAB\n", 1, "cannot type the character '\\xC3'"},
      {"down Zo\xC3\xAB\n", 1, "unknown key 'Zo\xC3\xAB'"},
      {"down \xC3(\n", 1, "unknown key '\\xC3('"},
      {"wait 5\x80s\n", 1, "bad time '5\\x80s'"},
      {"words a\\q\n", 1, "bad escape in 'a\\q': a backslash comes before a backslash or xHH"},
      {"wait 1s\nwords a\n", 2, "'words' comes before every other command but 'seed'"},
  };
  for (const Case& c : cases) {
    std::optional<ScriptError> error;
    const auto actions = ParseScript(c.script, error);
    EXPECT_EQ(error.has_value(), c.line != 0) << c.message;
    // A script read whole has no line or message to compare, and error must not be dereferenced
    // then.
    if (!error) continue;
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->message, c.message);
    EXPECT_TRUE(actions.empty());
  }
}

}  // namespace
