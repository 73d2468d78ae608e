// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

// A glyph record: code, width, length, data.
std::vector<uint8_t> Record(uint8_t code, uint8_t width, std::vector<uint8_t> data) {
  std::vector<uint8_t> r(3 + data.size());
  r[0] = code;
  r[1] = width;
  r[2] = static_cast<uint8_t>(data.size());
  std::copy(data.begin(), data.end(), r.begin() + 3);
  return r;
}

// A resource of height `height` holding `records`, then the terminator and no data after it.
std::vector<uint8_t> Packed(uint8_t height, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> p = {height};
  for (const auto& r : records) p.insert(p.end(), r.begin(), r.end());
  p.insert(p.end(), {255, 0, 0});
  return p;
}

class Fonts : public krablo_test::MachineTest {
 protected:
  ~Fonts() override { FreeFont(font); }
  uint8_t At(int x, int y) { return krablo_test::Screen()[y * 320 + x]; }
  std::vector<uint8_t> Snapshot() { return {krablo_test::Screen(), krablo_test::Screen() + 64000}; }
  Font font{};
};

TEST_F(Fonts, ANineBySevenGlyphEndsInBitsFourAndFiveOfItsLastByte) {
  // 9 x 7 = 63 pixels in 16 bytes. Only the last pixel is set (value 1); the last byte's
  // bits 6-7, which no pixel uses, are set too and must never show.
  std::vector<uint8_t> data(16, 0);
  data[15] = 0x10 | 0xC0;
  const auto packed = Packed(7, {Record('W', 9, data)});
  LoadFont(packed.data(), font);
  DrawText(20, 30, "W", 4, 5, font);
  for (int y = 25; y < 45; ++y) {
    for (int x = 15; x < 35; ++x) EXPECT_EQ(At(x, y), x == 28 && y == 36 ? 4 : 0) << x << "," << y;
  }
}

TEST_F(Fonts, PixelValuesPickTheColours) {
  // A 3 x 2 glyph with the values 0 1 2 / 3 0 1, running on across the row end.
  const auto packed = Packed(2, {Record('a', 3, {0b11100100, 0b0100})});
  LoadFont(packed.data(), font);
  krablo_test::Screen()[10 * 320 + 10] = 77;
  DrawText(10, 10, "a", 14, 8, font);
  EXPECT_EQ(At(10, 10), 77);
  EXPECT_EQ(At(11, 10), 14);
  EXPECT_EQ(At(12, 10), 8);
  EXPECT_EQ(At(10, 11), 8);
  EXPECT_EQ(At(11, 11), 0);
  EXPECT_EQ(At(12, 11), 14);
}

TEST_F(Fonts, TheLaterRecordOfACodeIsTheOneUsed) {
  const auto packed = Packed(1, {Record('x', 1, {1}), Record('x', 2, {0b1000})});
  LoadFont(packed.data(), font);
  ASSERT_NE(font.glyphs[uint8_t{'x'}], nullptr);
  EXPECT_EQ(font.glyphs[uint8_t{'x'}]->width, 2);
  DrawText(0, 0, "x", 9, 6, font);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), 6);
  EXPECT_EQ(font.glyphs[255], nullptr);
  FreeFont(font);
  font = Font{};
  void* all = platform::GetMem(machine.config().heap_bytes);
  EXPECT_NE(all, nullptr) << "the replaced record's block went back to the heap";
  platform::FreeMem(all, machine.config().heap_bytes);
}

TEST_F(Fonts, CharactersWithoutAGlyphTakeNoRoom) {
  const auto packed = Packed(2, {Record('A', 3, {0x55, 0x05}), Record('B', 2, {0xAA})});
  LoadFont(packed.data(), font);
  DrawText(40, 50, "AB", 1, 2, font);
  const std::vector<uint8_t> plain = Snapshot();
  std::fill(krablo_test::Screen(), krablo_test::Screen() + 64000, 0);
  DrawText(40, 50, "#A/%B+", 1, 2, font);
  EXPECT_EQ(Snapshot(), plain);
  EXPECT_EQ(At(43, 50), 2);  // B starts right after A's three columns

  std::fill(krablo_test::Screen(), krablo_test::Screen() + 64000, 0);
  DrawText(40, 50, "#=/", 1, 2, font);
  DrawText(40, 50, "", 1, 2, font);
  EXPECT_EQ(Snapshot(), std::vector<uint8_t>(64000, 0));
}

TEST_F(Fonts, TextWidthAddsTheWidthsOfTheGlyphsThatExist) {
  const auto packed = Packed(1, {Record('A', 3, {0}), Record('B', 9, {0, 0, 0}), Record(' ', 4, {0})});
  LoadFont(packed.data(), font);
  struct Case {
    const char* text;
    uint16_t width;
  } const cases[] = {{"", 0}, {"#/%", 0}, {"A", 3}, {"AB", 12}, {"A B", 16}, {"A#B=", 12}, {"BBBB", 36}};
  for (const Case& c : cases) EXPECT_EQ(TextWidth(c.text, font), c.width) << c.text;
}

TEST_F(Fonts, FreeFontGivesTheHeapBack) {
  const auto packed = Packed(1, {Record('A', 3, {0}), Record('B', 9, {0, 0, 0})});
  const size_t heap = machine.config().heap_bytes;
  LoadFont(packed.data(), font);
  EXPECT_EQ(platform::GetMem(heap), nullptr);
  FreeFont(font);
  font = Font{};
  void* all = platform::GetMem(heap);
  EXPECT_NE(all, nullptr);
  platform::FreeMem(all, heap);
}

}  // namespace
