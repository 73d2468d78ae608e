// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assets/blocks.h"
#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "platform/video.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

size_t OffsetIn(const ResourceBlock& block, const void* item) {
  return static_cast<size_t>(static_cast<const uint8_t*>(item) - static_cast<const uint8_t*>(block.start));
}

std::set<uint8_t> Colours(const Image& img) {
  return {img.Pixels(), img.Pixels() + img.Width() * img.Height()};
}

class Catalogue : public ::testing::Test {
 protected:
  Catalogue() { FillResourceTables(); }
};

TEST_F(Catalogue, TheMainBlockHoldsItsThirteenItemsBackToBack) {
  struct Item {
    const void* start;
    size_t bytes;
  };
  std::vector<Item> items = {{&GamePalette, 768}};
  const int stored_frames[8] = {0, 4, 2, 6, 1, 7, 3, 5};
  for (int direction = 0; direction < 2; ++direction) {
    for (int frame : stored_frames) {
      const Image* img = WalkerFrames[8 * direction + frame];
      items.push_back({img, ImageSize(img->Width(), img->Height())});
    }
  }
  items.push_back({&CreditsLine, ImageSize(304, 5)});
  for (const Image* mark : SplatMarks) items.push_back({mark, ImageSize(9, 8)});
  items.push_back({SplatPictures[0], ImageSize(13, 9)});
  items.push_back({SplatPictures[1], ImageSize(12, 9)});
  items.push_back({SplatPictures[2], ImageSize(15, 12)});
  for (const Image* icon : IconFrames) items.push_back({icon, ImageSize(9, 14)});
  items.push_back({BossTextScreen, 4096});
  items.push_back({&StatsPicture, ImageSize(64, 33)});
  items.push_back({&KeysPicture, ImageSize(104, 48)});
  items.push_back({&TitleSidePicture, ImageSize(106, 190)});
  items.push_back({&GameOverPicture, ImageSize(78, 59)});
  items.push_back({&TableTitlePicture, ImageSize(182, 15)});
  items.push_back({&TableLegendLine, ImageSize(140, 5)});

  size_t offset = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(OffsetIn(MainBlock, items[i].start), offset) << "item " << i;
    offset += items[i].bytes;
  }
  EXPECT_EQ(offset, 43579u);
  EXPECT_EQ(MainBlock.bytes, 43579u);
}

TEST_F(Catalogue, EveryPictureHasItsCataloguedSize) {
  struct Size {
    const Image* img;
    uint16_t w, h;
  } const sizes[] = {
      {&TitlePicture, 207, 189},     {&CreditsLine, 304, 5},       {SplatMarks[0], 9, 8},
      {SplatMarks[1], 9, 8},         {SplatPictures[0], 13, 9},    {SplatPictures[1], 12, 9},
      {SplatPictures[2], 15, 12},    {&StatsPicture, 64, 33},      {&KeysPicture, 104, 48},
      {&TitleSidePicture, 106, 190}, {&GameOverPicture, 78, 59},   {&TableTitlePicture, 182, 15},
      {&TableLegendLine, 140, 5}};
  for (const Size& s : sizes) {
    EXPECT_EQ(s.img->Width(), s.w);
    EXPECT_EQ(s.img->Height(), s.h);
  }
  for (const Image* icon : IconFrames) {
    EXPECT_EQ(icon->Width(), 9);
    EXPECT_EQ(icon->Height(), 14);
  }
  EXPECT_EQ(TitleBlock.bytes, 39127u);
}

TEST_F(Catalogue, WalkerFramesAreOneBoardRowTall) {
  for (int frame = 0; frame < 16; ++frame) {
    ASSERT_NE(WalkerFrames[frame], nullptr);
    EXPECT_EQ(WalkerFrames[frame]->Height(), 8) << frame;
    EXPECT_EQ(WalkerFrames[frame]->Width(), frame % 4 == 0 ? 4 : 5) << frame;
    EXPECT_TRUE(Colours(*WalkerFrames[frame]).count(0)) << frame;  // drawn transparent
  }
}

TEST_F(Catalogue, TransparentPartsAndColoursAreWhereTheCatalogueSaysSo) {
  for (const Image* solid : {&TitlePicture, &TitleSidePicture, &StatsPicture, &KeysPicture, IconFrames[0],
                             IconFrames[1], IconFrames[2], IconFrames[3], IconFrames[4]}) {
    EXPECT_FALSE(Colours(*solid).count(0)) << solid->Width() << " x " << solid->Height();
  }
  for (const Image* clear : {SplatMarks[0], SplatMarks[1], SplatPictures[0], SplatPictures[1], SplatPictures[2],
                             &GameOverPicture, &TableTitlePicture, &CreditsLine, &TableLegendLine}) {
    EXPECT_TRUE(Colours(*clear).count(0)) << clear->Width() << " x " << clear->Height();
  }
  for (const Image* red : {SplatMarks[0], SplatMarks[1], SplatPictures[1], SplatPictures[2], &TitlePicture}) {
    EXPECT_TRUE(Colours(*red).count(249));
  }
  for (const Image* grey : {&TitlePicture, &TitleSidePicture, &StatsPicture, &KeysPicture, &TableTitlePicture}) {
    const std::set<uint8_t> c = Colours(*grey);
    EXPECT_TRUE(c.count(252) || c.count(253) || c.count(254));
  }
}

TEST_F(Catalogue, GamePaletteIsTheBiosPaletteWithOurOwnColoursOnTop) {
  const std::array<uint8_t, 768>& bios = platform::Video::DefaultPalette();
  for (int entry = 0; entry < 256; ++entry) {
    const bool own = entry >= 248 && entry != 251;
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      EXPECT_LE(GamePalette[3 * entry + c], 63);
      differs = differs || GamePalette[3 * entry + c] != bios[3 * entry + c];
    }
    EXPECT_EQ(differs, own) << "entry " << entry;
  }
}

TEST_F(Catalogue, BossTextScreenIsAViewerPage) {
  auto attribute = [](int row, int col) { return BossTextScreen[2 * (80 * row + col) + 1]; };
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(attribute(0, col), 0x30);
    for (int row = 1; row < 24; ++row) ASSERT_EQ(attribute(row, col), 0x1B);
    EXPECT_EQ(attribute(24, col), col < 60 ? 0x30 : 0x07);
  }
  for (int i = 2000; i < 2048; ++i) {
    EXPECT_EQ(BossTextScreen[2 * i], ' ');
    EXPECT_EQ(BossTextScreen[2 * i + 1], 0x07);
  }
}

TEST_F(Catalogue, TheNineSamplesHaveTheirLengthsAndStayNearTheCentre) {
  struct Length {
    const Sample* s;
    uint16_t bytes;
  } const lengths[] = {{&StartUpSample, 28178}, {&GameStartSample, 35966}, {&GameOverSample, 23148},
                       {&ExitSample, 14453},    {&ClickSample, 469},       {&RowClearSample, 18750},
                       {&SplatSample1, 13033},  {&SplatSample2, 13149},    {&SplatSample3, 11595}};
  unsigned total = 0;
  for (const Length& l : lengths) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l.s->magic), 4), ".SMP");
    EXPECT_EQ(l.s->Length(), l.bytes);
    EXPECT_EQ(l.s->Rate(), 22050);
    const uint8_t* pcm = l.s->Pcm();
    int low = 255, high = 0;
    for (int i = 0; i < l.bytes; ++i) {
      low = std::min<int>(low, pcm[i]);
      high = std::max<int>(high, pcm[i]);
    }
    EXPECT_GE(low, 0x80 - 40);  // a moderate swing keeps the speaker's pulses in range
    EXPECT_LE(high, 0x80 + 40);
    EXPECT_GT(high - low, 20);  // and something is heard
    // Both ends hold the speaker low, as it is before the gate opens and after it closes.
    EXPECT_EQ(pcm[0], 93);
    EXPECT_EQ(pcm[l.bytes - 1], 93);
    total += l.bytes;
  }
  EXPECT_EQ(total, 158741u);
  EXPECT_EQ(SplatSounds[0], &SplatSample1);
  EXPECT_EQ(SplatSounds[1], &SplatSample2);
  EXPECT_EQ(SplatSounds[2], &SplatSample3);
}

class CatalogueFont : public krablo_test::MachineTest {
 protected:
  ~CatalogueFont() override { FreeFont(font); }
  Font font{};
};

TEST_F(CatalogueFont, GameFontHasItsHundredAndTwoGlyphs) {
  EXPECT_EQ(FontBlock.bytes, 1436u);
  LoadFont(PackedGameFont, font);
  EXPECT_EQ(font.height, 7);
  std::set<int> expected;
  for (const char* c = " -.,:'\"!?()"; *c != '\0'; ++c) expected.insert(*c);
  for (int c = '0'; c <= '9'; ++c) expected.insert(c);
  for (int c = 'A'; c <= 'Z'; ++c) expected.insert(c);
  for (int c = 'a'; c <= 'z'; ++c) expected.insert(c);
  for (int c : {128, 130, 131, 133, 134, 135, 136, 137, 143, 144, 145, 146, 149, 150, 151, 152, 155, 157, 158,
                159, 160, 161, 162, 163, 164, 165, 166, 168, 169}) {
    expected.insert(c);
  }
  ASSERT_EQ(expected.size(), 102u);
  std::set<int> present;
  int narrowest = 255, widest = 0;
  for (int code = 0; code < 256; ++code) {
    const Glyph* g = font.glyphs[code];
    if (g == nullptr) continue;
    present.insert(code);
    narrowest = std::min<int>(narrowest, g->width);
    widest = std::max<int>(widest, g->width);
    EXPECT_EQ(g->length, (g->width * 7 + 3) / 4) << code;
    for (int i = 0; i < g->width * 7; ++i) EXPECT_NE((g->Data()[i / 4] >> (2 * (i % 4))) & 3, 3) << code;
  }
  EXPECT_EQ(present, expected);
  EXPECT_EQ(narrowest, 3);
  EXPECT_EQ(widest, 9);
}

// The title screen's picture seen where the game draws and clicks on it.
class TitleScreen : public krablo_test::MachineTest {
 protected:
  TitleScreen() { PutImage(2, 2, false, TitlePicture); }
  uint8_t At(int x, int y) const { return krablo_test::Screen()[y * 320 + x]; }
  bool AllOf(int x1, int y1, int x2, int y2, uint8_t colour) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }
};

struct Button {
  int x1, y1, x2, y2;
};
constexpr Button kButtons[] = {{7, 98, 25, 110},  {86, 98, 99, 110},  {101, 98, 114, 110}, {174, 98, 187, 110},
                               {174, 112, 187, 124}, {184, 59, 202, 71}, {4, 60, 28, 83}};

TEST_F(TitleScreen, ButtonsShowTheRaisedBevelAndComeBackWholeAfterAPress) {
  for (const Button& b : kButtons) {
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    EXPECT_TRUE(AllOf(b.x1, b.y1 + 1, b.x1, b.y2 - 1, 30) && AllOf(b.x1 + 1, b.y1, b.x2 - 1, b.y1, 30));
    EXPECT_TRUE(AllOf(b.x2, b.y1 + 1, b.x2, b.y2 - 1, 26) && AllOf(b.x1 + 1, b.y2, b.x2 - 1, b.y2, 26));
    const std::vector<uint8_t> before(krablo_test::Screen(), krablo_test::Screen() + 64000);
    MoveBlock(b.x1 + 2, b.y1 + 2, b.x1 + w - 2, b.y1 + h - 2, 0, 1, 1, 0);
    MoveBlock(b.x1 + 2, b.y1 + 2, b.x1 + w - 2, b.y1 + h - 2, 1, 0, 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(krablo_test::Screen(), krablo_test::Screen() + 64000), before)
        << "button at " << b.x1 << "," << b.y1;
  }
}

TEST_F(TitleScreen, TheBoxesTheGameFillsMatchThePicture) {
  EXPECT_TRUE(AllOf(8, 113, 46, 122, 7));     // CrushMode
  EXPECT_TRUE(AllOf(69, 113, 148, 122, 7));   // the level name
  EXPECT_TRUE(AllOf(191, 100, 203, 122, 16)); // the empty height bar
  EXPECT_TRUE(AllOf(7, 139, 160, 146, 16));   // the name and its caret
}

}  // namespace
