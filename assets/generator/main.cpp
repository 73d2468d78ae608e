// SPDX-License-Identifier: GPL-3.0-or-later
// The asset generator: reads the hand-made art in assets/art, draws the larger pictures,
// synthesizes the sounds and writes the compiled-in resource blocks as one C++ source.
//
//   krablo-asset-generator ART_DIR OUTPUT.cpp
//   krablo-asset-generator --icons ART_DIR DIR     the desktop's icons, DIR/NxN/apps/krablo.png
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets/generator/art_files.h"
#include "assets/generator/desktop_icon.h"
#include "assets/generator/emit.h"
#include "assets/generator/font_art.h"
#include "assets/generator/game_palette.h"
#include "assets/generator/pictures.h"
#include "assets/generator/pointer_art.h"
#include "assets/generator/sounds.h"
#include "assets/generator/synth.h"

namespace {

// The walker pictures are stored in this order of frames, in each direction.
constexpr int kStoredFrameOrder[8] = {0, 4, 2, 6, 1, 7, 3, 5};

// Checks a picture against the size the catalogue gives it.
const Canvas& Sized(const Canvas& c, const std::string& name, int w, int h) {
  if (c.width != w || c.height != h) {
    Fail(name, "is " + std::to_string(c.width) + " x " + std::to_string(c.height) + ", not " +
                   std::to_string(w) + " x " + std::to_string(h));
  }
  return c;
}

BlockItem Picture(const Art& art, const std::string& name, int w, int h) {
  return ImageItem(name, Sized(art.Sprite(name), name, w, h));
}

// The decoy text page: a title bar and a function-key bar in black on cyan around a list in
// light cyan on blue, the rest of the page blank.
std::vector<uint8_t> TextPage(const std::vector<std::string>& lines) {
  std::vector<uint8_t> page;
  for (int row = 0; row < 25; ++row) {
    const std::string text = lines[row] + std::string(80 - lines[row].size(), ' ');
    for (int col = 0; col < 80; ++col) {
      const bool bar = row == 0 || (row == 24 && col < 60);
      page.push_back(static_cast<uint8_t>(text[col]));
      page.push_back(bar ? 0x30 : row == 24 ? 0x07 : 0x1B);
    }
  }
  while (page.size() < 4096) page.insert(page.end(), {' ', 0x07});
  return page;
}

Block MainBlock(const Art& art, const std::string& art_dir) {
  const std::array<uint8_t, 768> palette = BuildGamePalette();
  Block block{"kMain", {PaletteItem("GamePalette", {palette.begin(), palette.end()})}};
  for (int direction = 0; direction < 2; ++direction) {
    for (int frame : kStoredFrameOrder) {
      const std::string name = "WalkerFrame" + std::to_string(8 * direction + frame);
      block.items.push_back(Picture(art, name, frame % 4 == 0 ? 4 : 5, 8));
    }
  }
  block.items.push_back(ImageItem("CreditsLine", Sized(DrawCreditsLine(art), "CreditsLine", 304, 5)));
  block.items.push_back(Picture(art, "SplatMark0", 9, 8));
  block.items.push_back(Picture(art, "SplatMark1", 9, 8));
  block.items.push_back(Picture(art, "SplatPicture0", 13, 9));
  block.items.push_back(Picture(art, "SplatPicture1", 12, 9));
  block.items.push_back(Picture(art, "SplatPicture2", 15, 12));
  for (int i = 0; i < 5; ++i) block.items.push_back(Picture(art, "IconFrame" + std::to_string(i), 9, 14));
  block.items.push_back(BytesItem("BossTextScreen", TextPage(ReadTextScreen(art_dir + "/boss_screen.txt"))));
  block.items.push_back(ImageItem("StatsPicture", Sized(DrawStatsPicture(art), "StatsPicture", 64, 33)));
  block.items.push_back(ImageItem("KeysPicture", Sized(DrawKeysPicture(art), "KeysPicture", 104, 48)));
  block.items.push_back(ImageItem("TitleSidePicture", Sized(DrawTitleSidePicture(art), "TitleSidePicture", 106, 190)));
  block.items.push_back(ImageItem("GameOverPicture", Sized(DrawGameOverPicture(art), "GameOverPicture", 78, 59)));
  block.items.push_back(ImageItem("TableTitlePicture", Sized(DrawTableTitlePicture(art), "TableTitlePicture", 182, 15)));
  block.items.push_back(ImageItem("TableLegendLine", Sized(DrawTableLegendLine(art), "TableLegendLine", 140, 5)));
  return block;
}

// The lines that give the parts of the blocks their names in resources.h and blocks.h.
std::vector<std::string> Bindings(const std::vector<SoundResource>& sounds) {
  std::vector<std::string> lines = {
      "const Image& TitlePicture = kTitle.TitlePicture.header;",
      "const Palette& GamePalette = kMain.GamePalette;",
      "const Image& CreditsLine = kMain.CreditsLine.header;",
      "const Image* const SplatMarks[2] = {&kMain.SplatMark0.header, &kMain.SplatMark1.header};",
      "const uint8_t (&BossTextScreen)[4096] = kMain.BossTextScreen.bytes;",
      "const Image& StatsPicture = kMain.StatsPicture.header;",
      "const Image& KeysPicture = kMain.KeysPicture.header;",
      "const Image& TitleSidePicture = kMain.TitleSidePicture.header;",
      "const Image& GameOverPicture = kMain.GameOverPicture.header;",
      "const Image& TableTitlePicture = kMain.TableTitlePicture.header;",
      "const Image& TableLegendLine = kMain.TableLegendLine.header;",
      "const uint8_t* const PackedGameFont = kFont.GameFont.bytes;",
      "const uint8_t (&PointerArrow)[64] = kPointer.PointerArrow.bytes;",
      "const ResourceBlock TitleBlock = {&kTitle, sizeof kTitle};",
      "const ResourceBlock MainBlock = {&kMain, sizeof kMain};",
      "const ResourceBlock FontBlock = {&kFont, sizeof kFont};",
  };
  std::string walkers = "const Image* const StoredWalkerPictures[16] = {";
  for (int direction = 0; direction < 2; ++direction) {
    for (int frame : kStoredFrameOrder) walkers += "&kMain.WalkerFrame" + std::to_string(8 * direction + frame) + ".header, ";
  }
  lines.push_back(walkers + "};");
  lines.push_back("const Image* const StoredSplatPictures[3] = {&kMain.SplatPicture0.header, &kMain.SplatPicture1.header, &kMain.SplatPicture2.header};");
  std::string icons = "const Image* const StoredIconFrames[5] = {";
  for (int i = 0; i < 5; ++i) icons += "&kMain.IconFrame" + std::to_string(i) + ".header, ";
  lines.push_back(icons + "};");
  for (const SoundResource& s : sounds) lines.push_back("const Sample& " + s.name + " = kSounds." + s.name + ".header;");
  return lines;
}

Canvas PointerArt(const std::string& art_dir) {
  const std::map<std::string, Canvas> grids = ReadSprites(art_dir + "/pointer.txt");
  const auto found = grids.find("PointerArrow");
  if (found == grids.end()) Fail("pointer.txt", "has no picture PointerArrow");
  return found->second;
}

}  // namespace

const Canvas& Art::Sprite(const std::string& name) const {
  const auto found = sprites.find(name);
  if (found == sprites.end()) Fail("sprites.txt", "has no picture " + name);
  return found->second;
}

namespace {

Art ReadArt(const std::string& art_dir) {
  return Art{ReadFont(art_dir + "/font.txt"), ReadFont(art_dir + "/small_font.txt"),
             ReadSprites(art_dir + "/sprites.txt")};
}

}  // namespace

int main(int argc, char** argv) {
  const bool icons = argc == 4 && std::string(argv[1]) == "--icons";
  if (argc != 3 && !icons) {
    std::fprintf(stderr, "usage: %s ART_DIR OUTPUT.cpp\n       %s --icons ART_DIR DIR\n", argv[0], argv[0]);
    return 2;
  }
  if (icons) return WriteDesktopIcons(ReadArt(argv[2]), argv[3]) ? 0 : 1;
  const std::string art_dir = argv[1];
  const Art art = ReadArt(art_dir);
  const std::vector<SoundResource> sounds = RenderSounds();
  Block sound_block{"kSounds", {}};
  for (const SoundResource& s : sounds) sound_block.items.push_back(SampleItem(s.name, s.pcm, kSampleRate));
  const std::vector<Block> blocks = {
      {"kTitle", {ImageItem("TitlePicture", Sized(DrawTitlePicture(art), "TitlePicture", 207, 189))}},
      MainBlock(art, art_dir),
      {"kFont", {BytesItem("GameFont", PackFont(art.font))}},
      sound_block,
      {"kPointer", {BytesItem("PointerArrow", PointerMasks(PointerArt(art_dir), "PointerArrow"))}},
  };
  std::ofstream out(argv[2]);
  out << GenerateSource(blocks, Bindings(sounds));
  return out ? 0 : 1;
}
