// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "tests/support/image_block.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::AsImage;
using krablo_test::MakeImage;

class Blits : public krablo_test::MachineTest {
 protected:
  uint8_t* Screen() { return krablo_test::Screen(); }
  uint8_t At(int x, int y) { return Screen()[y * 320 + x]; }
  // Every pixel a different colour, so a stray write shows.
  void PaintPattern() {
    for (int i = 0; i < 64000; ++i) Screen()[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
  std::vector<uint8_t> Snapshot() { return {Screen(), Screen() + 64000}; }
};

TEST(ImageSize, IsWidthTimesHeightPlusTheHeader) {
  EXPECT_EQ(ImageSize(13, 9), 121);
  EXPECT_EQ(ImageSize(4, 8), 36);
  EXPECT_EQ(ImageSize(207, 189), 39127);
}

TEST_F(Blits, OpaqueDrawCoversItsRectangleAndNothingElse) {
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  std::vector<uint8_t> pixels(5 * 8);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 3);  // zeros too
  const auto img = MakeImage(5, 8, pixels);
  PutImage(115, 0, false, AsImage(img));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 115 && x <= 119 && y <= 7;
      const uint8_t expected = inside ? pixels[y * 5 + x - 115] : before[y * 320 + x];
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Blits, TransparentDrawKeepsTheScreenUnderIndexZero) {
  PaintPattern();
  const std::vector<uint8_t> before = Snapshot();
  const auto img = MakeImage(3, 2, {0, 9, 0, 8, 0, 7});
  PutImage(10, 20, true, AsImage(img));
  EXPECT_EQ(At(10, 20), before[20 * 320 + 10]);
  EXPECT_EQ(At(11, 20), 9);
  EXPECT_EQ(At(12, 20), before[20 * 320 + 12]);
  EXPECT_EQ(At(10, 21), 8);
  EXPECT_EQ(At(11, 21), before[21 * 320 + 11]);
  EXPECT_EQ(At(12, 21), 7);
}

TEST_F(Blits, TransparentAndOpaqueAgreeOnAPictureWithoutZero) {
  const auto img = MakeImage(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  PaintPattern();
  PutImage(100, 50, false, AsImage(img));
  const std::vector<uint8_t> opaque = Snapshot();
  PaintPattern();
  PutImage(100, 50, true, AsImage(img));
  EXPECT_EQ(Snapshot(), opaque);
}

TEST_F(Blits, SilhouettePaintsTheShapeInOneColour) {
  PaintPattern();
  const std::vector<uint8_t> before = Snapshot();
  PutSilhouette(30, 40, 16, AsImage(MakeImage(2, 2, {0, 0, 0, 0})));
  EXPECT_EQ(Snapshot(), before);
  PutSilhouette(30, 40, 22, AsImage(MakeImage(2, 2, {5, 0, 0, 255})));
  EXPECT_EQ(At(30, 40), 22);
  EXPECT_EQ(At(31, 40), before[40 * 320 + 31]);
  EXPECT_EQ(At(30, 41), before[41 * 320 + 30]);
  EXPECT_EQ(At(31, 41), 22);
}

TEST_F(Blits, GetImageThenPutImageLeavesTheScreenUnchanged) {
  PaintPattern();
  const std::vector<uint8_t> before = Snapshot();
  std::vector<uint8_t> block(ImageSize(15, 12), 0xAA);
  Image& img = *reinterpret_cast<Image*>(block.data());
  GetImage(110, 188, 15, 12, img);
  EXPECT_EQ(img.Width(), 15);
  EXPECT_EQ(img.Height(), 12);
  EXPECT_EQ(img.Pixels()[0], before[188 * 320 + 110]);
  EXPECT_EQ(img.Pixels()[15 * 12 - 1], before[199 * 320 + 124]);
  std::memset(Screen() + 190 * 320, 0, 320);
  PutImage(110, 188, false, img);
  for (int y = 188; y < 200; ++y) {
    for (int x = 110; x < 125; ++x) ASSERT_EQ(At(x, y), before[y * 320 + x]) << x << "," << y;
  }
}

TEST_F(Blits, APictureOf255RowsIsDrawnWhole) {
  // No picture that tall fits on the screen, so a one-pixel-wide one runs past the visible
  // rows, its offsets wrapping round the video segment as a real-mode pointer's do: rows from
  // 205 on land in column 64 and after, clear of column 0.
  std::memset(Screen(), 0, platform::kFrameBufferBytes);
  std::vector<uint8_t> rows(255);
  for (int r = 0; r < 255; ++r) rows[r] = static_cast<uint8_t>(r + 1);
  PutImage(0, 0, false, AsImage(MakeImage(1, 255, rows)));
  for (int r = 0; r < 255; ++r) ASSERT_EQ(Screen()[(r * 320) % 65536], r + 1) << r;
}

}  // namespace
