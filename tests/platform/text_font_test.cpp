// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_font.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <string>

namespace platform {
namespace {

using Rows = std::array<uint8_t, kCharHeight>;

// The glyph as the screen shows it: nine columns, bit 8 the leftmost.
uint16_t ShownRow(uint8_t code, int y) {
  const uint8_t row = GlyphRows(code)[y];
  return static_cast<uint16_t>(row << 1 | (ExtendsNinthColumn(code) ? row & 1 : 0));
}

bool Blank(const Rows& rows) {
  for (uint8_t row : rows) {
    if (row != 0) return false;
  }
  return true;
}

// First and last rows holding ink, or {-1, -1}.
std::pair<int, int> InkRows(uint8_t code) {
  int first = -1, last = -1;
  for (int y = 0; y < kCharHeight; ++y) {
    if (GlyphRows(code)[y] == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

TEST(TextFontTest, EveryCodeButTheThreeBlanksHasItsOwnShape) {
  std::map<Rows, int> seen;
  for (int code = 0; code < 256; ++code) {
    const Rows& rows = GlyphRows(static_cast<uint8_t>(code));
    const bool blank_code = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(Blank(rows), blank_code) << std::hex << code;
    if (blank_code) continue;
    const auto [it, fresh] = seen.emplace(rows, code);
    EXPECT_TRUE(fresh) << std::hex << code << " looks like " << it->second;
  }
}

TEST(TextFontTest, LettersAndDigitsStandOnOneBaseline) {
  const std::string descending = "gjpqy";
  for (char c = 'A'; c <= 'Z'; ++c) {
    const auto [top, bottom] = InkRows(static_cast<uint8_t>(c));
    EXPECT_EQ(top, 3) << c;
    EXPECT_EQ(bottom, c == 'Q' ? 13 : 11) << c;  // Q's tail hangs below
  }
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(InkRows(static_cast<uint8_t>(c)), std::make_pair(3, 11)) << c;
  for (char c = 'a'; c <= 'z'; ++c) {
    const auto [top, bottom] = InkRows(static_cast<uint8_t>(c));
    EXPECT_GE(top, 3) << c;
    EXPECT_EQ(bottom, descending.find(c) == std::string::npos ? 11 : 14) << c;
  }
  for (char c : std::string("acemnorsuvwxz")) EXPECT_EQ(InkRows(static_cast<uint8_t>(c)).first, 6) << c;
}

TEST(TextFontTest, TextCharactersLeaveTheCellEdgesFree) {
  // Column 7 and row 15 stay paper so that neighbouring characters never touch.
  for (int code = 0x21; code < 0xB0; ++code) {
    if (code == '_') continue;
    for (int y = 0; y < kCharHeight; ++y) EXPECT_EQ(GlyphRows(static_cast<uint8_t>(code))[y] & 1, 0) << std::hex << code;
    EXPECT_EQ(GlyphRows(static_cast<uint8_t>(code))[15], 0) << std::hex << code;
  }
}

// An accented letter is its base letter with the mark added above (or the cedilla below),
// its body untouched.
TEST(TextFontTest, AccentedLettersAreTheirBaseLetterWithAMark) {
  struct Case {
    uint8_t code;
    char base;
    bool below;
  };
  const Case cases[] = {
      {0x80, 'C', true},  {0x81, 'u', false}, {0x82, 'e', false}, {0x83, 'a', false},
      {0x84, 'a', false}, {0x85, 'a', false}, {0x86, 'a', false}, {0x87, 'c', true},
      {0x88, 'e', false}, {0x89, 'e', false}, {0x8A, 'e', false}, {0x8E, 'A', false},
      {0x90, 'E', false}, {0x93, 'o', false}, {0x94, 'o', false}, {0x95, 'o', false},
      {0x96, 'u', false}, {0x97, 'u', false}, {0x98, 'y', false}, {0x99, 'O', false},
      {0x9A, 'U', false}, {0xA0, 'a', false}, {0xA2, 'o', false}, {0xA3, 'u', false},
      {0xA4, 'n', false}, {0xA5, 'N', false}};
  for (const Case& c : cases) {
    const Rows& accented = GlyphRows(c.code);
    const Rows& base = GlyphRows(static_cast<uint8_t>(c.base));
    const auto [top, bottom] = InkRows(static_cast<uint8_t>(c.base));
    bool mark = false;
    for (int y = 0; y < kCharHeight; ++y) {
      if (y >= top && y <= bottom) {
        EXPECT_EQ(accented[y], base[y]) << std::hex << int{c.code} << " row " << y;
      } else {
        EXPECT_EQ(base[y], 0);
        if (accented[y] != 0) {
          mark = true;
          EXPECT_EQ(y > bottom, c.below) << std::hex << int{c.code} << " row " << y;
        }
      }
    }
    EXPECT_TRUE(mark) << std::hex << int{c.code};
  }
}

// Line-drawing characters join their neighbours: every arm meets the cell edge exactly where
// the plain line of its kind (│ ║ ─ ═) does, and an edge without an arm is paper.
TEST(TextFontTest, LineDrawingArmsMeetTheCellEdgesLikeThePlainLines) {
  struct Arms {
    uint8_t code;
    const char* up_down_left_right;  // ' ' none, '1' single, '2' double
  };
  const Arms table[] = {
      {0xB3, "11  "}, {0xB4, "111 "}, {0xB5, "112 "}, {0xB6, "221 "}, {0xB7, " 21 "},
      {0xB8, " 12 "}, {0xB9, "222 "}, {0xBA, "22  "}, {0xBB, " 22 "}, {0xBC, "2 2 "},
      {0xBD, "2 1 "}, {0xBE, "1 2 "}, {0xBF, " 11 "}, {0xC0, "1  1"}, {0xC1, "1 11"},
      {0xC2, " 111"}, {0xC3, "11 1"}, {0xC4, "  11"}, {0xC5, "1111"}, {0xC6, "11 2"},
      {0xC7, "22 1"}, {0xC8, "2  2"}, {0xC9, " 2 2"}, {0xCA, "2 22"}, {0xCB, " 222"},
      {0xCC, "22 2"}, {0xCD, "  22"}, {0xCE, "2222"}, {0xCF, "1 22"}, {0xD0, "2 11"},
      {0xD1, " 122"}, {0xD2, " 211"}, {0xD3, "2  1"}, {0xD4, "1  2"}, {0xD5, " 1 2"},
      {0xD6, " 2 1"}, {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1 1 "}, {0xDA, " 1 1"}};
  auto column = [](uint8_t code, int x) {
    uint16_t bits = 0;
    for (int y = 0; y < kCharHeight; ++y) bits = static_cast<uint16_t>(bits << 1 | ((ShownRow(code, y) >> (8 - x)) & 1));
    return bits;
  };
  auto vertical = [](char kind) { return kind == ' ' ? 0 : ShownRow(kind == '1' ? 0xB3 : 0xBA, 0); };
  auto horizontal = [&](char kind, int x) { return kind == ' ' ? 0 : column(kind == '1' ? 0xC4 : 0xCD, x); };
  for (const Arms& arms : table) {
    const char* a = arms.up_down_left_right;
    EXPECT_EQ(ShownRow(arms.code, 0), vertical(a[0])) << std::hex << int{arms.code} << " top";
    EXPECT_EQ(ShownRow(arms.code, 15), vertical(a[1])) << std::hex << int{arms.code} << " bottom";
    EXPECT_EQ(column(arms.code, 0), horizontal(a[2], 0)) << std::hex << int{arms.code} << " left";
    EXPECT_EQ(column(arms.code, 8), horizontal(a[3], 8)) << std::hex << int{arms.code} << " right";
  }
  EXPECT_NE(vertical('1'), 0);
  EXPECT_NE(vertical('2'), vertical('1'));
  EXPECT_NE(horizontal('1', 0), 0);
  EXPECT_EQ(horizontal('1', 0), horizontal('1', 8));
  EXPECT_NE(horizontal('2', 0), horizontal('1', 0));
}

TEST(TextFontTest, BlocksFillTheirPartOfTheCellAndShadesDarkenInOrder) {
  for (int y = 0; y < kCharHeight; ++y) {
    EXPECT_EQ(ShownRow(0xDB, y), 0x1FF);
    EXPECT_EQ(ShownRow(0xDC, y), y < 8 ? 0 : 0x1FF);
    EXPECT_EQ(ShownRow(0xDF, y), y < 8 ? 0x1FF : 0);
    EXPECT_EQ(ShownRow(0xDD, y) | ShownRow(0xDE, y), 0x1FF);
    EXPECT_EQ(ShownRow(0xDD, y) & ShownRow(0xDE, y), 0);
  }
  EXPECT_EQ(GlyphRows(0xDD)[0], 0xF0);
  auto ink = [](uint8_t code) {
    int count = 0;
    for (uint8_t row : GlyphRows(code)) count += std::popcount(row);
    return count;
  };
  EXPECT_EQ(ink(0xB0), 32);
  EXPECT_EQ(ink(0xB1), 64);
  EXPECT_EQ(ink(0xB2), 96);
}

}  // namespace
}  // namespace platform
