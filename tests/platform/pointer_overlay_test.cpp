// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointer_overlay.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/mouse_calls.h"

namespace platform {
namespace {

using krablo_test::CallMouse;

RgbImage Grey(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, 0x5A);
  return image;
}

uint8_t At(const RgbImage& image, int x, int y) { return image.rgb[(static_cast<size_t>(y) * image.width + x) * 3]; }

class PointerOverlayTest : public ::testing::Test {
 protected:
  PointerOverlayTest() : mouse(true) {
    CallMouse(mouse, 0x00);
    CallMouse(mouse, 0x01);
  }
  // The first row of the screen mask holds the four cases in its first four pixels:
  // AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 unchanged, AND 1 XOR 1 inverted.
  void SetShape(int hot_x, int hot_y) {
    std::array<uint16_t, 32> masks{};
    masks.fill(0xFFFF);
    for (int row = 16; row < 32; ++row) masks[row] = 0;
    masks[0] = 0x3FFF;
    masks[16] = 0x5000;
    std::array<uint8_t, 64> bytes{};
    for (size_t i = 0; i < masks.size(); ++i) {
      bytes[2 * i] = static_cast<uint8_t>(masks[i]);
      bytes[2 * i + 1] = static_cast<uint8_t>(masks[i] >> 8);
    }
    Registers regs;
    regs.ax = 0x09;
    regs.bx = static_cast<uint16_t>(hot_x);
    regs.cx = static_cast<uint16_t>(hot_y);
    regs.data = bytes.data();
    mouse.Service(regs);
  }
  MouseDriver mouse;
};

TEST_F(PointerOverlayTest, TheMasksAreAppliedFromTheHotSpot) {
  SetShape(2, 1);
  mouse.MoveTo(100, 50);
  RgbImage image = Grey(320, 200);
  DrawPointer(mouse, image);
  EXPECT_EQ(At(image, 98, 49), 0x00);
  EXPECT_EQ(At(image, 99, 49), 0xFF);
  EXPECT_EQ(At(image, 100, 49), 0x5A);
  EXPECT_EQ(At(image, 101, 49), 0xA5);
  EXPECT_EQ(At(image, 97, 49), 0x5A);  // left of the pointer
  EXPECT_EQ(At(image, 98, 48), 0x5A);  // above it
}

TEST_F(PointerOverlayTest, AHiddenPointerLeavesThePicture) {
  SetShape(0, 0);
  CallMouse(mouse, 0x02);
  RgbImage image = Grey(320, 200);
  DrawPointer(mouse, image);
  EXPECT_EQ(image.rgb, Grey(320, 200).rgb);
}

TEST_F(PointerOverlayTest, ThePointerIsClippedAtTheScreensEdges) {
  SetShape(3, 0);
  mouse.MoveTo(0, 0);
  RgbImage image = Grey(320, 200);
  DrawPointer(mouse, image);
  EXPECT_EQ(At(image, 0, 0), 0xA5);  // only the fourth pixel of the row is on the screen
  EXPECT_EQ(At(image, 1, 0), 0x5A);
  SetShape(0, 0);
  mouse.MoveTo(319, 199);
  image = Grey(320, 200);
  DrawPointer(mouse, image);
  EXPECT_EQ(At(image, 319, 199), 0x00);
  EXPECT_EQ(At(image, 318, 199), 0x5A);
}

// In the text mode's 720 x 400 picture one screen pixel is 2.25 columns and 2 rows wide.
TEST_F(PointerOverlayTest, ATextModePictureGetsThePointerAtItsScale) {
  SetShape(0, 0);
  mouse.MoveTo(4, 10);
  RgbImage image = Grey(720, 400);
  DrawPointer(mouse, image);
  EXPECT_EQ(At(image, 8, 20), 0x5A);
  EXPECT_EQ(At(image, 9, 20), 0x00);
  EXPECT_EQ(At(image, 10, 21), 0x00);
  EXPECT_EQ(At(image, 11, 20), 0xFF);  // the second pointer pixel starts at 5 x 2.25
  EXPECT_EQ(At(image, 9, 22), 0x5A);   // the second row holds no black
  EXPECT_EQ(At(image, 15, 20), 0xA5);  // the fourth pixel: columns 15 to 17
  EXPECT_EQ(At(image, 17, 21), 0xA5);
  EXPECT_EQ(At(image, 18, 20), 0x5A);
}

}  // namespace
}  // namespace platform
