// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/art_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Lines {
  std::string path;
  std::vector<std::string> text;

  std::string Where(size_t index) const { return path + ":" + std::to_string(index + 1); }
};

Lines Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, "cannot be read");
  Lines lines{path, {}};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.text.push_back(line);
  }
  return lines;
}

bool IsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int Number(const Lines& lines, size_t i, const std::string& word) {
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || *end != '\0') Fail(lines.Where(i), "'" + word + "' is no number");
  return static_cast<int>(value);
}

// The grid of a glyph: strokes become 1, and in a shaded font an empty pixel right of a stroke
// becomes its shade, 2. One column follows the strokes for spacing, and one more for the last
// shades.
SourceGlyph GlyphFromGrid(const Lines& lines, size_t first, int height, int code, bool shaded) {
  const size_t strokes = lines.text[first].size();
  SourceGlyph g;
  g.code = static_cast<uint8_t>(code);
  g.width = static_cast<int>(strokes) + (shaded ? 2 : 1);
  g.cells.assign(g.width * height, 0);
  for (int r = 0; r < height; ++r) {
    const std::string& row = lines.text[first + r];
    if (row.size() != strokes) Fail(lines.Where(first + r), "rows of a glyph differ in width");
    for (size_t c = 0; c < strokes; ++c) {
      if (row[c] == '#') {
        g.cells[r * g.width + c] = 1;
      } else if (row[c] != '.') {
        Fail(lines.Where(first + r), "a glyph row holds only '#' and '.'");
      }
    }
    for (int c = g.width - 1; shaded && c > 0; --c) {
      uint8_t& cell = g.cells[r * g.width + c];
      if (cell == 0 && g.cells[r * g.width + c - 1] == 1) cell = 2;
    }
  }
  return g;
}

}  // namespace

void Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

SourceFont ReadFont(const std::string& path) {
  const Lines lines = Load(path);
  SourceFont font;
  bool shaded = true;
  for (size_t i = 0; i < lines.text.size(); ++i) {
    if (IsComment(lines.text[i])) continue;
    const std::vector<std::string> w = Words(lines.text[i]);
    if (w[0] == "height" && w.size() == 2) {
      font.height = Number(lines, i, w[1]);
    } else if (w.size() == 2 && w[0] == "shading" && w[1] == "off") {
      shaded = false;
    } else if (w[0] == "glyph" && w.size() >= 2 && font.height > 0) {
      const int code = Number(lines, i, w[1]);
      if (code < 0 || code > 254) Fail(lines.Where(i), "a glyph code is 0..254");
      if (i + font.height >= lines.text.size()) Fail(lines.Where(i), "the glyph is cut short");
      font.glyphs.push_back(GlyphFromGrid(lines, i + 1, font.height, code, shaded));
      i += font.height;
    } else {
      Fail(lines.Where(i), "expected 'height N' (and 'shading off') first, then 'glyph CODE NAME' and its rows");
    }
  }
  return font;
}

std::map<std::string, Canvas> ReadSprites(const std::string& path) {
  const Lines lines = Load(path);
  std::map<char, uint8_t> legend;
  std::map<std::string, Canvas> sprites;
  for (size_t i = 0; i < lines.text.size(); ++i) {
    if (IsComment(lines.text[i])) continue;
    const std::vector<std::string> w = Words(lines.text[i]);
    if (w.size() == 3 && w[0] == "colour" && w[1].size() == 1) {
      legend[w[1][0]] = static_cast<uint8_t>(Number(lines, i, w[2]));
      continue;
    }
    if (w.size() != 2 || w[0] != "picture") Fail(lines.Where(i), "expected 'colour C N' or 'picture NAME'");
    size_t end = i + 1;
    while (end < lines.text.size() && !lines.text[end].empty()) ++end;
    if (end == i + 1) Fail(lines.Where(i), "the picture has no rows");
    Canvas canvas(static_cast<int>(lines.text[i + 1].size()), static_cast<int>(end - i - 1));
    for (size_t r = i + 1; r < end; ++r) {
      const std::string& row = lines.text[r];
      if (static_cast<int>(row.size()) != canvas.width) Fail(lines.Where(r), "rows of a picture differ in width");
      for (int c = 0; c < canvas.width; ++c) {
        const auto colour = legend.find(row[c]);
        if (colour == legend.end()) Fail(lines.Where(r), std::string("'") + row[c] + "' is not in the legend");
        canvas.Set(c, static_cast<int>(r - i - 1), colour->second);
      }
    }
    sprites.emplace(w[1], canvas);
    i = end;
  }
  return sprites;
}

std::vector<std::string> ReadTextScreen(const std::string& path) {
  const Lines lines = Load(path);
  if (lines.text.size() != 25) Fail(path, "the text screen has 25 lines");
  for (size_t i = 0; i < lines.text.size(); ++i) {
    if (lines.text[i].size() > 80) Fail(lines.Where(i), "a line of the text screen is at most 80 characters");
  }
  return lines.text;
}
