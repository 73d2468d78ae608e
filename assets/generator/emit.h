// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the compiled-in data: each resource block becomes one constant aggregate of byte
// members, so its items lie back to back exactly as the catalogue orders them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/canvas.h"

struct BlockItem {
  std::string member;  // the member's name in the block
  std::string type;    // its C++ type
  std::vector<uint8_t> bytes;
};

BlockItem ImageItem(const std::string& member, const Canvas& picture);
BlockItem PaletteItem(const std::string& member, const std::vector<uint8_t>& rgb);
BlockItem BytesItem(const std::string& member, const std::vector<uint8_t>& bytes);
BlockItem SampleItem(const std::string& member, const std::vector<uint8_t>& pcm, int rate);

struct Block {
  std::string name;  // the constant that holds it
  std::vector<BlockItem> items;
};

// The generated source: the blocks, then `bindings`, lines that name their parts.
std::string GenerateSource(const std::vector<Block>& blocks, const std::vector<std::string>& bindings);
