// SPDX-License-Identifier: GPL-3.0-or-later
// A name read from the score file may be any 40 bytes: drawn on the table screen, in the
// title's hall of fame and in the player's name field, it stays inside its box, and every pixel
// around the box is as it is under a short name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "shell/name_entry.h"
#include "shell/title_screen.h"
#include "tests/support/game_on_test_machine.h"
#include "tests/support/headless_run.h"

namespace {

struct Box {
  int x1, y1, x2, y2;  // inclusive
  bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class NamesInTheirBoxes : public krablo_test::GameOnTestMachine {
 protected:
  // Forty bytes: the font's widest letter, then bytes no keyboard types.
  static NameField HostileName() {
    char widest = 'W';
    for (int c = 0; c < 256; ++c) {
      const Glyph* g = GameFont.glyphs[c];
      if (g != nullptr && g->width > GameFont.glyphs[static_cast<uint8_t>(widest)]->width) widest = static_cast<char>(c);
    }
    std::string name(34, widest);
    name += std::string("\0\x01\x7f\x80\xfe\xff", 6);
    return MakeName(name);
  }
  static ScoreTable TableOf(const NameField& name) {
    ScoreTable table{};
    for (ScoreEntry& e : table) {
      e.Name = name;
      e.Score = 1;
    }
    return table;
  }
  // Outside the boxes every pixel is the same; inside them the long name drew something.
  static void ExpectOnlyInside(const std::vector<uint8_t>& short_names, const std::vector<uint8_t>& long_names,
                               const std::vector<Box>& boxes) {
    ASSERT_EQ(long_names.size(), short_names.size());
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (short_names[y * 320 + x] == long_names[y * 320 + x]) continue;
        bool in_a_box = false;
        for (const Box& b : boxes) in_a_box = in_a_box || b.Holds(x, y);
        (in_a_box ? inside : outside) += 1;
        if (!in_a_box && outside <= 3) ADD_FAILURE() << "the pixel at " << x << "," << y << " changed";
      }
    }
    EXPECT_EQ(outside, 0) << "pixels changed outside the names' boxes";
    EXPECT_GT(inside, 0) << "the long names were drawn";
  }
};

TEST_F(NamesInTheirBoxes, TheTableScreensNamesStopShortOfTheirScores) {
  constexpr int kRowHeight = 19, kRightEdge = 205, kNameToScore = 4;
  const int name_end = kRightEdge - TextWidth("1", GameFont) - kNameToScore - 1;  // the scores are all 1
  DrawScoreTable(TableOf(MakeName("A")), kNoGameYet);
  const std::vector<uint8_t> short_names = ScreenNow();
  DrawScoreTable(TableOf(HostileName()), kNoGameYet);
  std::vector<Box> boxes;
  for (int row = 0; row < static_cast<int>(kTableRows); ++row) {
    const int top = kRowHeight * row + 29;
    boxes.push_back({7, top, name_end, top + GameFont.height - 1});
  }
  ExpectOnlyInside(short_names, ScreenNow(), boxes);
}

TEST_F(NamesInTheirBoxes, TheHallOfFamesNamesStayInItsBox) {
  DrawTitleContents(TableOf(MakeName("A")), NameField{});
  const std::vector<uint8_t> short_names = ScreenNow();
  DrawTitleContents(TableOf(HostileName()), NameField{});
  std::vector<Box> boxes;
  for (const int y : {153, 167, 181}) boxes.push_back({67, y, 204, y + GameFont.height - 1});
  // The caret after the (empty) name field is a walker picked at random for each drawing.
  Box caret{kNameX + 1, kNameY, kNameX + 1, kNameY};
  for (const Image* walker : WalkerFrames) {
    caret.x2 = std::max(caret.x2, kNameX + walker->Width());
    caret.y2 = std::max(caret.y2, kNameY + walker->Height() - 1);
  }
  boxes.push_back(caret);
  ExpectOnlyInside(short_names, ScreenNow(), boxes);
}

// The player's own name comes from the file at start-up: it is cut to what the name field
// holds, as typing would have stopped it, caret and all.
TEST_F(NamesInTheirBoxes, ThePlayersNameFromTheFileStaysInItsField) {
  const std::string script = "wait 3s\ndump title\npress Esc\nwait 3s\n";
  const auto title_under = [&](const NameField& name) {
    const krablo_test::HeadlessResult run = krablo_test::RunHeadlessOn(ScoreFileFor({}, 0, 0, 0, name.Text()), script);
    std::vector<uint8_t> dump = krablo_test::ReadFileBytes(run.directory + "/title");
    dump.resize(320 * 200);
    return dump;
  };
  Box field{kNameX, kNameY, kNameX + kNameFieldWidth, kNameY + GameFont.height - 1};
  for (const Image* walker : WalkerFrames) {
    field.x2 = std::max(field.x2, kNameX + kNameFieldWidth + walker->Width());
    field.y2 = std::max(field.y2, kNameY + walker->Height() - 1);
  }
  ExpectOnlyInside(title_under(MakeName("A")), title_under(HostileName()), {field});
}

}  // namespace
