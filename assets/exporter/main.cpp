// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-assets DIR: writes every built-in resource into DIR (made if need be) as a file a
// person can look at or listen to: each picture as NAME.png in GamePalette (index 0 clear
// where the picture has transparent parts), the font as GameFont.png, the text screen as
// BossTextScreen.png and each sound as NAME.wav, NAME being the resource's name in the
// catalogue.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "platform/display.h"
#include "platform/files/png_writer.h"
#include "platform/files/wav_writer.h"
#include "platform/program_options.h"
#include "platform/video.h"

namespace {

struct Exporter {
  std::string dir;
  std::vector<uint8_t> palette_rgb;
  bool ok = true;
  std::string reason = "";  // why the last write failed

  void Check(bool written, const std::string& path) {
    if (!written) std::fprintf(stderr, "krablo-assets: cannot write %s: %s\n", path.c_str(), reason.c_str());
    ok = ok && written;
  }

  void Picture(const std::string& name, const Image& img, bool transparent) {
    const std::string path = dir + "/" + name + ".png";
    Check(platform::files::WriteIndexedPng(path, img.Width(), img.Height(), img.Pixels(), palette_rgb.data(),
                                    transparent ? 0 : -1, &reason),
          path);
  }

  void Sound(const std::string& name, const Sample& s) {
    const std::string path = dir + "/" + name + ".wav";
    Check(platform::files::WriteWav8(path, s.Pcm(), s.Length(), s.Rate(), &reason), path);
  }

  void FontSheet();
  void TextScreen();
};

// An indexed sheet on which glyphs are drawn at any scale.
struct Sheet {
  int width, height;
  std::vector<uint8_t> pixels;

  void Glyph(int x, int y, const uint8_t* record, int height_rows, int scale, uint8_t c1, uint8_t c2) {
    const int width_px = record[1];
    for (int i = 0; i < width_px * height_rows; ++i) {
      const int value = (record[3 + i / 4] >> (2 * (i % 4))) & 3;
      if (value == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          pixels[(y + i / width_px * scale + dy) * width + x + i % width_px * scale + dx] = value == 1 ? c1 : c2;
        }
      }
    }
  }
};

// Every glyph four times its size in a cell of the grid, its code written under it in the
// font itself, and a tick under the cell that marks its width.
void Exporter::FontSheet() {
  constexpr int kColumns = 12, kCell = 48, kScale = 4;
  constexpr uint8_t kBackground = 104, kCellColour = 16, kStroke = 15, kShade = 8, kCode = 14;
  const uint8_t* font = PackedGameFont;
  const int height = font[0];
  std::vector<const uint8_t*> glyphs;
  const uint8_t* digits[10] = {};
  for (const uint8_t* p = font + 1; p[0] != 255; p += 3 + p[2]) {
    glyphs.push_back(p);
    if (p[0] >= '0' && p[0] <= '9') digits[p[0] - '0'] = p;
  }
  const int rows = (static_cast<int>(glyphs.size()) + kColumns - 1) / kColumns;
  Sheet sheet{kColumns * kCell, rows * kCell, {}};
  sheet.pixels.assign(sheet.width * sheet.height, kBackground);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int x = static_cast<int>(i % kColumns) * kCell, y = static_cast<int>(i / kColumns) * kCell;
    const int w = glyphs[i][1];
    for (int r = 2; r < 2 + height * kScale; ++r) {
      for (int c = 2; c < 2 + w * kScale; ++c) sheet.pixels[(y + r) * sheet.width + x + c] = kCellColour;
    }
    sheet.Glyph(x + 2, y + 2, glyphs[i], height, kScale, kStroke, kShade);
    const std::string code = std::to_string(glyphs[i][0]);
    int pen = x + 2;
    for (char d : code) {
      if (const uint8_t* g = digits[d - '0']) {
        sheet.Glyph(pen, y + 4 + height * kScale, g, height, 1, kCode, kCellColour);
        pen += g[1];
      }
    }
  }
  const std::string path = dir + "/GameFont.png";
  Check(platform::files::WriteIndexedPng(path, sheet.width, sheet.height, sheet.pixels.data(), palette_rgb.data(), -1, &reason),
        path);
}

// The decoy screen as the monitor shows it in text mode.
void Exporter::TextScreen() {
  platform::Video video(platform::Video::kNoDisplayCombination);
  video.Reset();
  std::copy(std::begin(BossTextScreen), std::end(BossTextScreen), video.text_page());
  platform::RgbImage image;
  platform::RenderDisplay(video, image);
  const std::string path = dir + "/BossTextScreen.png";
  Check(platform::files::WritePng(path, image, &reason), path);
}

platform::ProgramInterface ExporterInterface(std::string& dir) {
  platform::ProgramInterface interface;
  interface.program = "krablo-assets";
  interface.synopsis = "[OPTION...] DIR";
  interface.summary =
      "Writes the built-in resources into DIR, made if need be: each picture, the font and\n"
      "the text screen as PNG, each sound as WAV.";
  interface.notes = "Exit status: 0; 1 when a file cannot be written; 2 for a bad option or no DIR.";
  interface.operand = &dir;
  interface.operand_name = "DIR";
  return interface;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  if (const std::optional<int> status = platform::AnswerCommandLine(ExporterInterface(dir), argc, argv)) {
    return *status;
  }
  if (std::error_code error; !std::filesystem::create_directories(dir, error) && error) {
    std::fprintf(stderr, "krablo-assets: cannot make the folder %s: %s\n", dir.c_str(), error.message().c_str());
    return 1;
  }
  FillResourceTables();
  Exporter out{dir, {}, true, ""};
  for (uint8_t c : GamePalette) out.palette_rgb.push_back(platform::WidenDac(c));

  out.Picture("TitlePicture", TitlePicture, false);
  for (int i = 0; i < 16; ++i) out.Picture("WalkerFrame" + std::to_string(i), *WalkerFrames[i], true);
  out.Picture("CreditsLine", CreditsLine, true);
  for (int i = 0; i < 2; ++i) out.Picture("SplatMark" + std::to_string(i), *SplatMarks[i], true);
  for (int i = 0; i < 3; ++i) out.Picture("SplatPicture" + std::to_string(i), *SplatPictures[i], true);
  for (int i = 0; i < 5; ++i) out.Picture("IconFrame" + std::to_string(i), *IconFrames[i], false);
  out.Picture("StatsPicture", StatsPicture, false);
  out.Picture("KeysPicture", KeysPicture, false);
  out.Picture("TitleSidePicture", TitleSidePicture, false);
  out.Picture("GameOverPicture", GameOverPicture, true);
  out.Picture("TableTitlePicture", TableTitlePicture, true);
  out.Picture("TableLegendLine", TableLegendLine, true);
  out.FontSheet();
  out.TextScreen();

  const std::pair<const char*, const Sample*> sounds[] = {
      {"StartUpSample", &StartUpSample}, {"GameStartSample", &GameStartSample},
      {"GameOverSample", &GameOverSample}, {"ExitSample", &ExitSample},
      {"ClickSample", &ClickSample},     {"RowClearSample", &RowClearSample},
      {"SplatSample1", &SplatSample1},   {"SplatSample2", &SplatSample2},
      {"SplatSample3", &SplatSample3}};
  for (const auto& [name, sample] : sounds) out.Sound(name, *sample);
  return out.ok ? 0 : 1;
}
