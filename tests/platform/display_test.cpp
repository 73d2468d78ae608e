// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/cpu.h"
#include "platform/text_font.h"
#include "platform/video.h"

namespace platform {
namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb PixelAt(const RgbImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

Rgb TextColour(int index) {
  const auto& c = Video::TextColours();
  return {WidenDac(c[3 * index]), WidenDac(c[3 * index + 1]), WidenDac(c[3 * index + 2])};
}

TEST(DisplayTest, WidenDacRoundsSixBitsToEight) {
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {63, 255}};
  for (const auto& [six, eight] : cases) EXPECT_EQ(WidenDac(six), eight) << int{six};
}

TEST(DisplayTest, Mode13hShowsEachFrameBufferByteThroughTheDac) {
  Video video(8);
  video.Reset();
  video.SetMode(0x13);
  const uint8_t colours[] = {63, 0, 32, 1, 2, 3};  // entries 200 and 201
  Registers regs;
  regs.ax = 0x1012;
  regs.bx = 200;
  regs.cx = 2;
  regs.data = colours;
  video.Service(regs);
  video.frame_buffer()[0] = 200;
  video.frame_buffer()[319] = 201;
  video.frame_buffer()[199 * 320 + 5] = 1;  // the default palette's blue

  RgbImage image;
  RenderDisplay(video, image);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  ASSERT_EQ(image.rgb.size(), 320u * 200 * 3);
  EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 0, 130}));
  EXPECT_EQ(PixelAt(image, 319, 0), (Rgb{4, 8, 12}));
  EXPECT_EQ(PixelAt(image, 5, 199), (Rgb{0, 0, 170}));
  EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 0, 1), (Rgb{0, 0, 0}));
}

// Each cell shows its glyph in nine columns: ink in the foreground colour, paper in the
// background colour, the ninth column paper or (for C0h..DFh) a copy of the eighth.
TEST(DisplayTest, TextModeDrawsEachCellFromTheCharacterGenerator) {
  struct Cell {
    int row, column;
    uint8_t code, attribute;
    int foreground, background;
  };
  const Cell cells[] = {
      {0, 0, 'A', 0x1E, 14, 1},     {0, 1, 'g', 0x07, 7, 0},   {12, 40, 0xC4, 0x70, 0, 7},
      {12, 41, 0xC5, 0x4F, 15, 4},  {24, 79, 0xDB, 0x06, 6, 0}, {24, 78, 0xB1, 0x2A, 10, 2},
      {3, 7, 0x41, 0x9C, 12, 1},    {3, 8, 0xDF, 0xF0, 0, 7}};  // bit 7 blinks: the character shows
  Video video(8);
  video.Reset();
  uint8_t* page = video.text_page();
  for (const Cell& cell : cells) {
    page[(cell.row * 80 + cell.column) * 2] = cell.code;
    page[(cell.row * 80 + cell.column) * 2 + 1] = cell.attribute;
  }

  RgbImage image;
  RenderDisplay(video, image);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  ASSERT_EQ(image.rgb.size(), 720u * 400 * 3);
  for (const Cell& cell : cells) {
    const Rgb fg = TextColour(cell.foreground);
    const Rgb bg = TextColour(cell.background);
    for (int y = 0; y < kCharHeight; ++y) {
      const uint8_t bits = GlyphRows(cell.code)[y];
      for (int x = 0; x < kCharWidth; ++x) {
        const bool ink = x < 8 ? (bits >> (7 - x)) & 1 : ExtendsNinthColumn(cell.code) && (bits & 1);
        ASSERT_EQ(PixelAt(image, cell.column * 9 + x, cell.row * 16 + y), ink ? fg : bg)
            << "cell " << cell.row << "," << cell.column << " pixel " << x << "," << y;
      }
    }
  }
  // A cell the program never wrote is the BIOS's blank: a space, grey on black.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(image, 9 * 10 + x, 16 * 10 + y), TextColour(0));
  }
}

TEST(DisplayTest, ARunOfHorizontalLinesIsUnbrokenAcrossCells) {
  Video video(8);
  video.Reset();
  for (int column = 0; column < 80; ++column) {
    video.text_page()[(5 * 80 + column) * 2] = 0xCD;  // ═
    video.text_page()[(6 * 80 + column) * 2] = '-';
  }
  RgbImage image;
  RenderDisplay(video, image);
  int double_rows = 0, dash_gaps = 0;
  for (int y = 0; y < 16; ++y) {
    bool whole = true;
    for (int x = 0; x < 720; ++x) whole = whole && PixelAt(image, x, 5 * 16 + y) == TextColour(7);
    double_rows += whole;
  }
  for (int x = 0; x < 720; ++x) dash_gaps += PixelAt(image, x, 6 * 16 + 7) == TextColour(0);
  EXPECT_EQ(double_rows, 2);
  EXPECT_EQ(dash_gaps, 80 * 2);  // a dash leaves paper between its neighbours
}

TEST(DisplayTest, TheSameImageFollowsTheModeBackAndForth) {
  Video video(8);
  video.Reset();
  RgbImage image;
  RenderDisplay(video, image);
  EXPECT_EQ(image.width, 720);
  video.SetMode(0x13);
  video.frame_buffer()[320 * 200 - 1] = 15;
  RenderDisplay(video, image);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.rgb.size(), 320u * 200 * 3);
  EXPECT_EQ(PixelAt(image, 319, 199), (Rgb{255, 255, 255}));
  video.SetMode(0x03);
  RenderDisplay(video, image);
  EXPECT_EQ(image.height, 400);
  EXPECT_EQ(image.rgb.size(), 720u * 400 * 3);
}

}  // namespace
}  // namespace platform
