// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on the headless machine: what the program asks of the driver from start-up to
// exit, where the pointer shows, and how far it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

using krablo_test::HeadlessResult;
using krablo_test::ReadWholeFile;
using krablo_test::RunHeadless;
using krablo_test::TraceLines;

using Lines = std::vector<std::string>;

const char kExitMessage[] = "Thank You for playing KRABLO... Dorvu\n";
// A game from 1.5 s to 3.5 s, the table from 6.6 s, the title screen again from 7.6 s, the
// program left at 8.6 s.
const std::string kOneGame = std::string("wait 1500ms\npress Enter\nwait 2s\n") + krablo_test::kQuitGameAndLeave;

// The driver calls and the keyboard's vector, in the order they came, but for the reads of the
// pointer's position that the title phase makes while it waits.
Lines MouseAndKeyboard(const HeadlessResult& run) {
  Lines lines;
  for (const std::string& line : run.trace) {
    if (line == "mouse 3") continue;
    if (line.rfind("mouse ", 0) == 0 || line.rfind("vector 9", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(MouseRun, TheDriverCallsFromStartUpToExit) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    Lines calls;
  };
  const Case cases[] = {
      {"with a mouse",
       {},
       {"mouse 0", "mouse 9",                           // the service finds the driver, gives it the arrow
        "mouse 0", "mouse 7", "mouse 8", "mouse C",     // reset again, range, click handler
        "mouse 1",                                      // the title screen shows the pointer
        "mouse 2", "vector 9 program", "vector 9 bios", // hidden for the game
        "mouse 1", "mouse 2",                           // shown after it, hidden for the table
        "mouse 1",                                      // shown with the title screen back
        "mouse 2", "mouse 1", "mouse 2", "mouse 1",     // Esc presses, clicks, releases the button
        "mouse 2",                                      // hidden as the player leaves
        "mouse 0"}},                                    // the exit chain's reset
      {"without a mouse",
       {"--no-mouse"},
       {"mouse 0", "mouse 9", "vector 9 program", "vector 9 bios", "mouse 0"}},
  };
  for (const Case& c : cases) {
    const HeadlessResult run = RunHeadless(kOneGame, c.options);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.output, kExitMessage) << c.what;
    EXPECT_EQ(MouseAndKeyboard(run), c.calls) << c.what;
    EXPECT_EQ(run.trace.back(), "exit 0") << c.what;
  }
}

// A shot shows the pointer where the driver shows it: moving a visible pointer changes the
// shot taken at the same moment, moving a hidden one does not.
TEST(MouseRun, ThePointerShowsOnTheTitleScreenAndNotDuringAGame) {
  const std::string script =
      "wait 1500ms\nmove 60 40\nshot title1.png\nmove 150 120\nshot title2.png\n"
      "press Enter\nwait 2s\nmove 60 40\nshot game1.png\nmove 150 120\nshot game2.png\n" +
      std::string(krablo_test::kQuitGameAndLeave);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool title_pointer;
  };
  for (const Case& c : {Case{"with a mouse", {}, true}, Case{"without a mouse", {"--no-mouse"}, false}}) {
    const HeadlessResult run = RunHeadless(script, c.options);
    ASSERT_EQ(run.status, 0) << c.what;
    const auto shot = [&](const char* name) { return ReadWholeFile(run.directory + "/" + name); };
    ASSERT_FALSE(shot("title1.png").empty());
    EXPECT_EQ(shot("title1.png") != shot("title2.png"), c.title_pointer) << c.what;
    EXPECT_EQ(shot("game1.png"), shot("game2.png")) << c.what;
  }
}

// The pointer is kept over the left part of the screen, where the title's buttons are: it goes
// to column 210 and row 190 and no further, so the buttons' right and bottom edges are within
// its reach. The shots are taken at one moment, so only the pointer can tell them apart.
TEST(MouseRun, ThePointerReachesColumn210AndRow190AndNoFurther) {
  const HeadlessResult run = RunHeadless(
      "wait 1500ms\nmove 319 199\nshot far.png\nmove 210 190\nshot corner.png\nmove 209 190\nshot left.png\n"
      "move 210 189\nshot up.png\n"
      "move 201 70\nclick right\n",  // the leave button's bottom right corner pixel, (202, 71)
      {"--until", "20s"});
  ASSERT_EQ(run.status, 0) << "the click on the leave button's corner left";
  EXPECT_EQ(run.output, kExitMessage);
  const auto shot = [&](const char* name) { return ReadWholeFile(run.directory + "/" + name); };
  ASSERT_FALSE(shot("far.png").empty());
  // The shots are compared as they are, not printed.
  EXPECT_TRUE(shot("far.png") == shot("corner.png")) << "the pointer stops at (210, 190)";
  EXPECT_FALSE(shot("corner.png") == shot("left.png")) << "column 209 is not the last it reaches";
  EXPECT_FALSE(shot("corner.png") == shot("up.png")) << "row 189 is not the last it reaches";
}

}  // namespace
