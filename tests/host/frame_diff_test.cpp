// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/frame_diff.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

RgbImage Blank(int width = 320, int height = 200) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  return image;
}

void Paint(RgbImage& image, int x, int y, uint8_t value = 0xFF, int channel = 0) {
  image.rgb[(static_cast<size_t>(y) * image.width + x) * 3 + channel] = value;
}

TEST(FrameDiffTest, EqualFramesChangeNothing) {
  EXPECT_TRUE(ChangedBands(Blank(), Blank()).empty());
}

TEST(FrameDiffTest, OnePixelIsItsOwnRectangleWhateverChannelChanged) {
  for (int channel = 0; channel < 3; ++channel) {
    RgbImage after = Blank();
    Paint(after, 319, 199, 1, channel);
    EXPECT_EQ(ChangedBands(Blank(), after), (std::vector<Rect>{{319, 199, 1, 1}})) << channel;
  }
}

TEST(FrameDiffTest, RunsOfChangedRowsBecomeBandsAsWideAsTheirChanges) {
  RgbImage after = Blank();
  Paint(after, 10, 0);
  Paint(after, 40, 1);
  Paint(after, 5, 2);
  Paint(after, 100, 50);
  Paint(after, 200, 50);
  EXPECT_EQ(ChangedBands(Blank(), after), (std::vector<Rect>{{5, 0, 36, 3}, {100, 50, 101, 1}}));
}

TEST(FrameDiffTest, TooManyBandsBecomeOneBox) {
  RgbImage after = Blank();
  for (int y = 0; y < 2 * static_cast<int>(kMaxBands) + 2; y += 2) Paint(after, 7 + y, 3 + y);
  const int last = 2 * static_cast<int>(kMaxBands);
  EXPECT_EQ(ChangedBands(Blank(), after), (std::vector<Rect>{{7, 3, last + 1, last + 1}}));
}

TEST(FrameDiffTest, OnlyTheMarkedRowsAreCompared) {
  RgbImage after = Blank();
  Paint(after, 10, 3);
  Paint(after, 20, 4);
  std::vector<uint8_t> rows(200, 0);
  rows[4] = 1;
  EXPECT_EQ(ChangedBands(Blank(), after, rows), (std::vector<Rect>{{20, 4, 1, 1}}));
}

TEST(FrameDiffTest, ANewSizeRedrawsEverything) {
  EXPECT_EQ(ChangedBands(Blank(), Blank(720, 400)), (std::vector<Rect>{{0, 0, 720, 400}}));
}

}  // namespace
}  // namespace platform
