// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the hand-made art: the glyph grids of the font, the sprite grids and the text
// screen. Every reader stops the generator with a message naming the file and line on a
// mistake, so a bad edit never turns into wrong data.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assets/generator/canvas.h"

struct SourceGlyph {
  uint8_t code = 0;
  int width = 0;               // the pen advance: strokes, shading edge and spacing
  std::vector<uint8_t> cells;  // width x height values 0..2, row after row
};

struct SourceFont {
  int height = 0;
  std::vector<SourceGlyph> glyphs;
};

SourceFont ReadFont(const std::string& path);
// Named pictures drawn as character grids under a shared legend.
std::map<std::string, Canvas> ReadSprites(const std::string& path);
// 25 lines of at most 80 characters; the attributes are the caller's.
std::vector<std::string> ReadTextScreen(const std::string& path);

[[noreturn]] void Fail(const std::string& where, const std::string& what);
