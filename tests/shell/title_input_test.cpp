// SPDX-License-Identifier: GPL-3.0-or-later
// What a key does on the title screen, and the name typed there: its two limits, Backspace, and
// the name on the screen as the title screen draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "scores/score_file.h"
#include "shell/hot_spots.h"
#include "shell/name_entry.h"
#include "shell/title_phase.h"
#include "shell/title_screen.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::ScreenAt;

class TitleInput : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
    StartSampleService();
    InstallGameTick();
  }
  void TearDown() override {
    RemoveGameTick();
    FreeFont(GameFont);
  }

  // Machine time spent on one key of the name entry: a click lasts about 21 ms.
  double MsToEdit(uint8_t key) {
    const double before = platform::MsFromClocks(machine.now());
    EditPlayerName(key);
    return platform::MsFromClocks(machine.now()) - before;
  }
  static uint16_t Width(const std::string& text) { return TextWidth(text, GameFont); }
};

TEST_F(TitleInput, TheKeyTable) {
  struct Case {
    uint8_t key, scan_code, command;
    const char* what;
  };
  const Case cases[] = {
      {0, 75, kStartLevelDown, "Left"},
      {0, 77, kStartLevelUp, "Right"},
      {0, 72, kStartHeightUp, "Up"},
      {0, 80, kStartHeightDown, "Down"},
      {0, 71, kNoCommand, "Home"},
      {0, 59, kNoCommand, "F1"},
      {9, 0, kToggleCrushMode, "Tab"},
      {13, 0, kStartGame, "Enter"},
      {27, 0, kLeaveProgram, "Esc"},
      {96, 0, kNoCommand, "grave accent"},
      {8, 0, kEditName, "Backspace"},
      {'a', 0, kEditName, "a letter"},
      {'Z', 0, kEditName, "a capital"},
      {' ', 0, kEditName, "space"},
      {'.', 0, kEditName, "a full stop"},
      {0x87, 0, kEditName, "c with caron"},
      {0x92, 0, kEditName, "capital z with caron"},
      {1, 0, kNoCommand, "a control code"},
      {0xB0, 0, kNoCommand, "a block the font lacks"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandForKey(c.key, c.scan_code), c.command) << c.what;
    if (c.key >= ' ' && c.key != 96) {
      EXPECT_EQ(GameFont.glyphs[c.key] != nullptr, c.command == kEditName) << c.what;
    }
  }
}

TEST_F(TitleInput, ANameHoldsFortyCharactersAtMost) {
  ASSERT_LT(40 * Width("."), kNameFieldWidth) << "forty full stops fit the field";
  for (int i = 0; i < 40; ++i) EditPlayerName('.');
  EXPECT_EQ(PlayerName.Text(), std::string(40, '.'));
  EXPECT_LT(MsToEdit('.'), 1) << "no click for a character refused";
  EXPECT_EQ(PlayerName.length, 40);
}

TEST_F(TitleInput, ANameStaysNarrowerThan137Pixels) {
  std::string typed;
  while (Width(typed + "W") < kNameFieldWidth) typed += "W";
  for (char c : typed) EditPlayerName(static_cast<uint8_t>(c));
  ASSERT_EQ(PlayerName.Text(), typed);
  EXPECT_LT(MsToEdit('W'), 1) << "too wide: dropped without a sound";
  EXPECT_EQ(PlayerName.Text(), typed);
  // A narrower character may still fit where the wide one did not.
  if (Width(typed + ".") < kNameFieldWidth) {
    EXPECT_GT(MsToEdit('.'), 20);
    EXPECT_EQ(PlayerName.Text(), typed + ".");
  }
}

TEST_F(TitleInput, BackspaceOnAnEmptyNameDoesNothingNotEvenAClick) {
  const std::vector<uint8_t> before(krablo_test::Screen(), krablo_test::Screen() + 64000);
  EXPECT_LT(MsToEdit(kBackspace), 1);
  EXPECT_EQ(PlayerName.length, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), krablo_test::Screen()));
}

TEST_F(TitleInput, TheNameIsDrawnFromX7WithTheCaretAPixelAfterItsEnd) {
  FillBox(6, 138, 165, 147, 16);  // the field as the title picture has it
  for (char c : std::string("Dvo\x88k")) EXPECT_GT(MsToEdit(static_cast<uint8_t>(c)), 20) << "a click each";
  EXPECT_EQ(PlayerName.Text(), "Dvo\x88k");
  // What the title screen would draw for this name, with the caret left out.
  const uint16_t w = Width("Dvo\x88k");
  std::vector<uint8_t> typed;
  for (int y = 139; y < 146; ++y)
    for (int x = 7; x < 7 + w; ++x) typed.push_back(ScreenAt(x, y));
  FillBox(6, 138, 165, 147, 16);
  DrawText(kNameX, kNameY, PlayerName.Text(), kNameColour, kNameShade, GameFont);
  std::vector<uint8_t> drawn;
  for (int y = 139; y < 146; ++y)
    for (int x = 7; x < 7 + w; ++x) drawn.push_back(ScreenAt(x, y));
  EXPECT_EQ(typed, drawn);

  // Backspace takes the last character and the old caret away and puts the caret after the
  // shortened name.
  EXPECT_GT(MsToEdit(kBackspace), 20);
  EXPECT_EQ(PlayerName.Text(), "Dvo\x88");
  const uint16_t shorter = Width("Dvo\x88");
  for (int y = 139; y <= 146; ++y) {
    EXPECT_EQ(ScreenAt(shorter + 7, y), 16) << "nothing at the shortened name's end, row " << y;
    for (int x = shorter + 17; x <= shorter + 21; ++x) EXPECT_EQ(ScreenAt(x, y), 16) << x << "," << y;
  }
  bool caret = false;
  for (int y = 139; y <= 146; ++y)
    for (int x = shorter + 8; x < shorter + 16; ++x) caret = caret || ScreenAt(x, y) != 16;
  EXPECT_TRUE(caret) << "a walker stands after the name";
}

// However wide the letter taken back, nothing of it or of the old caret is left after the
// shortened name: from its end to the field's, only the new caret (a walker) shows.
TEST_F(TitleInput, BackspaceLeavesNothingButTheCaretAfterTheShorterName) {
  const int end = Width("O") + kNameX;
  const auto in_caret = [end](int x, int y) { return x > end && x <= end + 5 && y >= kNameY && y < kNameY + 8; };
  for (const char* name : {"Ow", "OW", "Om", "O\x88"}) {
    FillBox(6, 138, 165, 147, 16);
    PlayerName.length = 0;
    for (const char* c = name; *c != 0; ++c) MsToEdit(static_cast<uint8_t>(*c));
    MsToEdit(kBackspace);
    ASSERT_EQ(PlayerName.Text(), "O") << name;
    int left_over = 0, caret = 0;
    for (int y = 138; y <= 147; ++y)
      for (int x = end; x <= 165; ++x)
        if (ScreenAt(x, y) != 16) ++(in_caret(x, y) ? caret : left_over);
    EXPECT_EQ(left_over, 0) << name << ": pixels of the letter or the old caret";
    EXPECT_GT(caret, 0) << name;
  }
}

}  // namespace
