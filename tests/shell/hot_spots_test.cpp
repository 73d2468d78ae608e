// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen's buttons: where a point hits one, the list's order, and the look that
// presses a button and lets it up again.
#include "shell/hot_spots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "graphics/image.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::ScreenAt;

class Buttons : public krablo_test::MachineTest {
 protected:
  void SetUp() override { list_ = BuildTitleButtons(); }
  void TearDown() override { FreeHotSpots(list_); }
  HotSpot* list_ = nullptr;
};

struct Place {
  uint8_t command;
  int x1, y1, x2, y2;
};
// Head first, as the list holds them.
const Place kPlaces[] = {{1, 7, 98, 25, 110},   {3, 86, 98, 99, 110},   {2, 101, 98, 114, 110},
                         {4, 174, 98, 187, 110}, {5, 174, 112, 187, 124}, {8, 184, 59, 202, 71},
                         {7, 4, 60, 28, 83}};

TEST_F(Buttons, TheListRunsFromTheCrushModeToggleToTheStartButtonEachRaised) {
  std::vector<uint8_t> commands;
  for (const HotSpot* spot = list_; spot != nullptr; spot = spot->Next) {
    commands.push_back(spot->Command);
    EXPECT_TRUE(spot->Raised);
  }
  EXPECT_EQ(commands, (std::vector<uint8_t>{1, 3, 2, 4, 5, 8, 7}));
  const HotSpot& start = *FindHotSpot(kStartGame, list_);
  EXPECT_EQ(std::vector<int>({start.X, start.Y, start.Width, start.Height}), std::vector<int>({4, 60, 24, 23}));
  EXPECT_EQ(FindHotSpot(kEditName, list_), nullptr) << "no button edits the name";
}

TEST_F(Buttons, EdgePixelsHitAndThePixelsBeyondThemMiss) {
  const HotSpot& start = *FindHotSpot(kStartGame, list_);  // (4, 60)-(28, 83)
  struct Case {
    uint16_t x, y;
    bool hit;
  };
  const Case cases[] = {
      {4, 60, true},  {28, 60, true},  {4, 83, true},  {28, 83, true},  {16, 71, true},
      {3, 70, false}, {29, 70, false}, {16, 59, false}, {16, 84, false},
      // Left of or above the rectangle the differences wrap round to large numbers.
      {0, 70, false}, {16, 0, false}, {0, 0, false}, {65535, 70, false}, {16, 65535, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HotSpotHit(c.x, c.y, start), c.hit) << c.x << "," << c.y;
}

TEST_F(Buttons, EveryButtonAnswersOverItsWholeRectangleAndNothingBetweenThem) {
  for (const Place& p : kPlaces) {
    const int mid_x = (p.x1 + p.x2) / 2, mid_y = (p.y1 + p.y2) / 2;
    for (const auto& [x, y] : {std::pair{p.x1, p.y1}, {p.x2, p.y2}, {p.x1, p.y2}, {p.x2, p.y1}, {mid_x, mid_y}})
      EXPECT_EQ(HotSpotAt(x, y, list_), p.command) << x << "," << y;
  }
  // The gaps between neighbours, and the picture around them.
  for (const auto& [x, y] : {std::pair{100, 104}, {26, 104}, {180, 111}, {180, 125}, {183, 65}, {29, 70},
                             {50, 140}, {300, 100}, {0, 0}}) {
    EXPECT_EQ(HotSpotAt(x, y, list_), kNoCommand) << x << "," << y;
  }
  EXPECT_EQ(HotSpotAt(16, 71, nullptr), kNoCommand);
}

TEST_F(Buttons, PressedTheFaceMovesDownRightUnderADarkBevelAndLetUpTheTitlePictureIsBack) {
  PutImage(2, 2, true, TitlePicture);
  const std::vector<uint8_t> picture(krablo_test::Screen(), krablo_test::Screen() + 64000);
  for (HotSpot* spot = list_; spot != nullptr; spot = spot->Next) {
    const int x = spot->X, y = spot->Y, w = spot->Width, h = spot->Height;
    const uint8_t corner = ScreenAt(x, y), face = ScreenAt(x + 2, y + 2);
    ToggleButtonLook(*spot);
    EXPECT_FALSE(spot->Raised);
    EXPECT_EQ(ScreenAt(x, y + 1), 26) << int{spot->Command} << ": top left";
    EXPECT_EQ(ScreenAt(x + w - 1, y), 26);
    EXPECT_EQ(ScreenAt(x + 1, y + h - 1), 26);
    EXPECT_EQ(ScreenAt(x + w, y + h - 1), 28) << "bottom right";
    EXPECT_EQ(ScreenAt(x + 1, y + h), 28);
    EXPECT_EQ(ScreenAt(x + w - 1, y + 1), 28);
    EXPECT_EQ(ScreenAt(x, y), corner) << "the corners stay";
    EXPECT_EQ(ScreenAt(x + 3, y + 3), face) << "the face moved a pixel down and right";
    ToggleButtonLook(*spot);
    EXPECT_TRUE(spot->Raised);
    EXPECT_EQ(ScreenAt(x, y + 1), 30) << "lit again";
    EXPECT_EQ(ScreenAt(x + w, y + 1), 26);
  }
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), krablo_test::Screen()))
      << "the raised look is the title picture's own";
}

}  // namespace
