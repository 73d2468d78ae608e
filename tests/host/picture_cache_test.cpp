// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/picture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/pointer_overlay.h"
#include "tests/support/mouse_calls.h"

namespace platform {
namespace {

using krablo_test::CallMouse;

class PictureCacheTest : public ::testing::Test {
 protected:
  PictureCacheTest() : video(8), mouse(true) {
    video.SetMode(0x13);
    CallMouse(mouse, 0x00);
    CallMouse(mouse, 0x01);
  }
  // The picture drawn whole, as a host without the cache draws it.
  RgbImage Whole() const {
    RgbImage image;
    RenderDisplay(video, image);
    DrawPointer(mouse, image);
    return image;
  }
  Video video;
  MouseDriver mouse;
};

struct Step {
  std::string what;
  std::function<void(Video&, MouseDriver&)> change;
};

// After any change the cached picture is the whole picture, and every row that differs from
// the frame before is marked fresh.
TEST_F(PictureCacheTest, TheKeptPictureIsTheWholePictureAndItsChangedRowsAreMarked) {
  const std::array<uint8_t, 3> red{63, 0, 0};
  const std::vector<Step> steps = {
      {"a pixel drawn", [](Video& v, MouseDriver&) { v.frame_buffer()[150 * kMode13Width + 7] = 4; }},
      {"nothing", [](Video&, MouseDriver&) {}},
      {"the pointer moved", [](Video&, MouseDriver& m) { m.MoveTo(10, 190); }},
      {"a pixel under the pointer", [](Video& v, MouseDriver&) { v.frame_buffer()[192 * kMode13Width + 12] = 9; }},
      {"the pointer moved off the bottom", [](Video&, MouseDriver& m) { m.MoveTo(300, 199); }},
      {"a colour loaded", [&red](Video& v, MouseDriver&) {
         Registers regs;
         regs.ax = 0x1012;
         regs.bx = 4;
         regs.cx = 1;
         regs.data = red.data();
         v.Service(regs);
       }},
      {"the pointer hidden", [](Video&, MouseDriver& m) { CallMouse(m, 0x02); }},
      {"the text screen", [](Video& v, MouseDriver&) { v.SetMode(0x03); }},
      {"a character", [](Video& v, MouseDriver&) { v.text_page()[0] = 'K'; }},
      {"mode 13h again", [](Video& v, MouseDriver&) { v.SetMode(0x13); }},
      {"a pixel on the top row", [](Video& v, MouseDriver&) { v.frame_buffer()[319] = 1; }},
  };
  PictureCache cache;
  cache.Update(video, mouse);
  ASSERT_EQ(cache.frame().rgb, Whole().rgb);
  for (const Step& step : steps) {
    const RgbImage before = cache.frame();
    step.change(video, mouse);
    cache.Update(video, mouse);
    const RgbImage& after = cache.frame();
    ASSERT_EQ(after.width, Whole().width) << step.what;
    ASSERT_EQ(after.rgb, Whole().rgb) << step.what;
    ASSERT_EQ(cache.fresh_rows().size(), static_cast<size_t>(after.height)) << step.what;
    if (before.width != after.width) continue;
    const size_t stride = static_cast<size_t>(after.width) * 3;
    for (int y = 0; y < after.height; ++y) {
      const bool differs = !std::equal(after.rgb.begin() + y * stride, after.rgb.begin() + (y + 1) * stride,
                                       before.rgb.begin() + y * stride);
      EXPECT_TRUE(!differs || cache.fresh_rows()[y]) << step.what << ": row " << y;
    }
  }
}

TEST_F(PictureCacheTest, AStillPictureRendersOnlyThePointersRowsAgain) {
  PictureCache cache;
  cache.Update(video, mouse);
  mouse.MoveTo(100, 50);
  cache.Update(video, mouse);
  cache.Update(video, mouse);
  std::vector<uint8_t> expected(kMode13Height, 0);
  for (int y = 50; y < 66; ++y) expected[y] = 1;
  EXPECT_EQ(cache.fresh_rows(), expected);
  CallMouse(mouse, 0x02);
  cache.Update(video, mouse);
  cache.Update(video, mouse);
  EXPECT_EQ(cache.fresh_rows(), std::vector<uint8_t>(kMode13Height, 0));
}

}  // namespace
}  // namespace platform
