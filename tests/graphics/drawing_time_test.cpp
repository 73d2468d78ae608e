// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing costs in machine time: the bytes of video memory written, however a routine
// splits them into primitives; looking at the screen costs nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "platform/cost_model.h"
#include "platform/memory.h"
#include "tests/support/image_block.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Clocks;

struct Drawing {
  Clocks time = 0;
  std::vector<uint8_t> screen;
};

// Every routine draws on a machine of its own, just powered on, so that none inherits the part
// of a clock that another's last bytes left unpaid.
Drawing DrawOnNewMachine(const std::function<void()>& routine) {
  krablo_test::TestHost host;
  platform::Machine machine({}, host);
  const Clocks start = machine.now();
  routine();
  return {machine.now() - start, {krablo_test::Screen(), krablo_test::Screen() + 64000}};
}

using krablo_test::AsImage;
using krablo_test::MakeImage;

// A 4 x 3 picture with holes, in colour 6 where its pixels are not 0.
const std::vector<uint8_t> kHoles = MakeImage(4, 3, {6, 0, 6, 6, 0, 6, 0, 0, 6, 6, 6, 0});
constexpr size_t kHolesDrawn = 7;

void PaintPattern() {
  for (int i = 0; i < 64000; ++i) krablo_test::Screen()[i] = static_cast<uint8_t>(i * 7 + i / 320);
}

struct SamePicture {
  std::string picture;
  size_t bytes;  // of video memory written
  std::vector<std::pair<std::string, std::function<void()>>> routines;
};

const std::vector<SamePicture> kPictures = {
    {"a row of 200 pixels",
     200,
     {{"DrawLine", [] { DrawLine(10, 50, 209, 50, 4); }},
      {"FillBox", [] { FillBox(209, 50, 10, 50, 4); }},
      {"PutPixel", [] { for (uint16_t x = 10; x <= 209; ++x) PutPixel(x, 50, 4); }},
      {"PutImage", [] {
         static const std::vector<uint8_t> row = MakeImage(200, 1, std::vector<uint8_t>(200, 4));
         PutImage(10, 50, false, AsImage(row));
       }}}},
    {"a square of 200 x 200",
     40000,
     {{"FillBox", [] { FillBox(0, 0, 199, 199, 9); }},
      {"DrawLine by rows", [] { for (uint16_t y = 0; y < 200; ++y) DrawLine(0, y, 199, y, 9); }},
      {"DrawLine by columns", [] { for (uint16_t x = 0; x < 200; ++x) DrawLine(x, 199, x, 0, 9); }},
      {"PutPixel", [] {
         for (uint16_t y = 0; y < 200; ++y)
           for (uint16_t x = 0; x < 200; ++x) PutPixel(x, y, 9);
       }}}},
    {"a diagonal",
     151,
     {{"DrawLine", [] { DrawLine(150, 150, 0, 0, 2); }},
      {"PutPixel", [] { for (uint16_t i = 0; i <= 150; ++i) PutPixel(i, i, 2); }}}},
    {"a picture with holes",
     kHolesDrawn,
     {{"PutImage", [] { PutImage(30, 40, true, AsImage(kHoles)); }},
      {"PutSilhouette", [] { PutSilhouette(30, 40, 6, AsImage(kHoles)); }},
      {"PutPixel", [] {
         const Image& img = AsImage(kHoles);
         for (uint16_t i = 0; i < 12; ++i)
           if (img.Pixels()[i] != 0) PutPixel(30 + i % 4, 40 + i / 4, 6);
       }}}},
    {"a glyph",
     4,
     {{"DrawGlyph", [] {
         const uint8_t data[] = {0b11100100, 0b0100};  // 0 1 2 / 3 0 1
         DrawGlyph(60, 70, 3, 2, data, 14, 8);
       }},
      {"PutPixel", [] {
         PutPixel(61, 70, 14);
         PutPixel(62, 70, 8);
         PutPixel(60, 71, 8);
         PutPixel(62, 71, 14);
       }}}},
    {"a block moved 5 pixels right",
     950,
     {{"MoveBlock", [] {
         PaintPattern();
         MoveBlock(0, 0, 99, 9, 0, 0, 5, 0);
       }},
      {"GetImage, then PutImage", [] {
         PaintPattern();
         std::vector<uint8_t> block(ImageSize(95, 10));
         GetImage(0, 0, 95, 10, *reinterpret_cast<Image*>(block.data()));
         PutImage(5, 0, false, AsImage(block));
       }}}},
};

TEST(DrawingTime, TheSamePictureCostsTheSameTimeByAnyRoutine) {
  for (const SamePicture& p : kPictures) {
    const Drawing first = DrawOnNewMachine(p.routines.front().second);
    EXPECT_EQ(first.time, p.bytes / platform::cost::kVideoBytesPerClock) << p.picture;
    for (const auto& [name, routine] : p.routines) {
      const Drawing drawn = DrawOnNewMachine(routine);
      EXPECT_TRUE(drawn.screen == first.screen) << p.picture << " by " << name;
      EXPECT_EQ(drawn.time, first.time) << p.picture << " by " << name;
    }
  }
}

class LookingAtTheScreen : public krablo_test::MachineTest {};

TEST_F(LookingAtTheScreen, ALoopThatOnlyDrawsLetsTheTimerTickCome) {
  const uint16_t ticks = krablo_test::BiosWord(platform::bda::kTickCount);
  size_t pixels = 0;
  while (krablo_test::BiosWord(platform::bda::kTickCount) == ticks && pixels < 10'000'000) {
    PutPixel(0, 0, 1);
    ++pixels;
  }
  EXPECT_EQ(pixels, platform::kBiosTickClocks * platform::cost::kVideoBytesPerClock);
}

TEST_F(LookingAtTheScreen, TakingPointersAndReadingThroughTheViewCostNothing) {
  RunUntil(platform::kBiosTickClocks - 1);  // one clock before the timer interrupts
  const Clocks before = machine.now();
  const uint16_t ticks = krablo_test::BiosWord(platform::bda::kTickCount);
  unsigned sum = 0;
  for (int i = 0; i < 1000; ++i) {
    sum += platform::FrameBuffer()[i] + platform::TextPage()[i];
    sum += krablo_test::ScreenAt(i % 320, i % 200);
    sum += krablo_test::BiosByte(static_cast<uint16_t>(i % 256));
  }
  std::vector<uint8_t> grabbed(ImageSize(20, 20));
  GetImage(0, 0, 20, 20, *reinterpret_cast<Image*>(grabbed.data()));
  EXPECT_EQ(machine.now(), before) << sum;
  EXPECT_EQ(krablo_test::BiosWord(platform::bda::kTickCount), ticks) << "no interrupt came";
}

}  // namespace
