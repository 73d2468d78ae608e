// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

// Draws the play screen once, keeps a copy of its 64000 pixels and checks the copy in two ways.
// Single pixels are compared with literal colours, which pins down the edges of the boxes. Then
// labels and pictures are redrawn one by one over a filler colour and compared with the copy
// wherever they left a pixel. The fixture loads the font first, since the test's own text calls
// need it.
constexpr uint8_t kUntouched = 0xEE;  // a colour the play screen never uses

uint8_t* Screen() { return krablo_test::Screen(); }

class PlayScreen : public krablo_test::MachineTest {
 protected:
  void SetUp() override { LoadFont(PackedGameFont, GameFont); }
  void TearDown() override { FreeFont(GameFont); }
};

TEST_F(PlayScreen, BoxesEdgesLabelsAndPicturesStandWhereTheyBelong) {
  // The filler shows up pixels that DrawPlayScreen leaves out: a play area never painted would
  // read 0xEE here, where a screen of zeros would pass for its colour 0.
  std::fill_n(Screen(), 64000, kUntouched);
  DrawPlayScreen();
  // A copy is needed because the item loop below overwrites the same screen memory.
  const std::vector<uint8_t> play_screen(Screen(), Screen() + 64000);

  // Each framed box at its corners and just inside them: the frame's two colours, then the inside.
  struct Sample {
    const char* what;
    int x, y, colour;
  };
  const Sample samples[] = {
      {"background", 1, 1, 7},         {"background", 208, 192, 7},
      {"play area", 115, 0, 0},        {"play area", 204, 191, 0},
      {"left well edge", 114, 0, 8},   {"left well edge", 114, 192, 8},
      {"well bottom", 115, 192, 15},   {"well bottom", 204, 192, 15},
      {"right well edge", 205, 0, 15}, {"right well edge", 205, 192, 15},
      {"preview", 4, 34, 8},           {"preview", 45, 34, 8},
      {"preview", 4, 66, 8},           {"preview", 45, 35, 15},
      {"preview", 5, 66, 15},          {"preview", 45, 66, 15},
      {"preview", 5, 35, 0},           {"preview", 44, 65, 0},
      {"score", 4, 2, 8},              {"score", 110, 32, 8},
      {"score", 5, 32, 15},            {"score", 109, 32, 15},
      {"score", 5, 3, 7},              {"score", 109, 31, 7},
      {"statistics", 4, 68, 8},        {"statistics", 4, 139, 8},
      {"statistics", 110, 69, 15},     {"statistics", 5, 139, 15},
      {"statistics", 5, 69, 0},        {"statistics", 109, 138, 0},
      {"help", 4, 141, 15},            {"help", 4, 192, 15},
      {"help", 110, 142, 8},           {"help", 5, 192, 8},
      {"help", 5, 142, 7},             {"help", 109, 191, 7},
  };
  for (const Sample& s : samples) {
    // Rows are 320 bytes wide, so the play area's last pixel (204,191) is at 191 * 320 + 204 =
    // 61324.
    EXPECT_EQ(int{play_screen[s.y * 320 + s.x]}, s.colour) << s.what << " at (" << s.x << "," << s.y << ")";
  }

  // Each label and picture, drawn alone on an untouched screen, matches the play screen in
  // every pixel it draws.
  struct Item {
    const char* what;
    std::function<void()> draw;
  };
  const auto help_texts = [] {
    DrawText(52, 152, "Move piece", 15, 0, GameFont);
    DrawText(52, 162, "Drop piece", 15, 0, GameFont);
    DrawText(52, 172, "Rotate", 15, 0, GameFont);
    DrawText(52, 182, "Quit game", 15, 0, GameFont);
  };
  const Item items[] = {
      {"Score", [] { DrawText(7, 5, "Score :", 14, 0, GameFont); }},
      {"Lines", [] { DrawText(7, 14, "Lines  :", 14, 0, GameFont); }},
      {"Level", [] { DrawText(7, 23, "Level  :", 14, 0, GameFont); }},
      {"help texts", help_texts},
      {"keys picture under the help texts",
       [&] {
         // The picture goes first so that the texts end up on top; by itself it would count as
         // wrong wherever they cover it.
         PutImage(6, 143, true, KeysPicture);
         help_texts();
       }},
      {"statistics heading", [] { PutImage(47, 34, true, StatsPicture); }},
  };
  for (const Item& item : items) {
    std::fill_n(Screen(), 64000, kUntouched);
    item.draw();
    int drawn = 0, wrong = 0;
    for (int p = 0; p < 64000; ++p) {
      // Pixels still in the filler colour count as not drawn, which works only while no item draws
      // in that colour.
      if (Screen()[p] == kUntouched) continue;
      ++drawn;
      wrong += Screen()[p] != play_screen[p];
    }
    // Without this an item that draws nothing would pass, having no wrong pixels.
    EXPECT_GT(drawn, 0) << item.what;
    EXPECT_EQ(wrong, 0) << item.what << ": pixels unlike the play screen's, of " << drawn;
  }
}

}  // namespace
