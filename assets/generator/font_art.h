// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts at build time: packing GameFont into its resource, and lettering the pictures
// with GameFont or with the small mask font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/art_files.h"
#include "assets/generator/canvas.h"

// The packed resource: height, glyph records, the terminating record header.
std::vector<uint8_t> PackFont(const SourceFont& font);

int TextWidth(const SourceFont& font, const std::string& text);
// Letters `text` with its top-left at (x, y), each font pixel a `scale` x `scale` square:
// strokes in colour1, shades in colour2.
void Letter(Canvas& canvas, int x, int y, const std::string& text, const SourceFont& font,
            uint8_t colour1, uint8_t colour2, int scale = 1);
