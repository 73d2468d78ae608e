// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/emit.h"

#include <sstream>

namespace {

std::vector<uint8_t> Word(unsigned value) {
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

void WriteBytes(std::ostringstream& out, const uint8_t* bytes, size_t count) {
  out << "{";
  for (size_t i = 0; i < count; ++i) {
    if (i % 24 == 0) out << "\n    ";
    out << static_cast<int>(bytes[i]) << ",";
  }
  out << "}";
}

// The byte arrays that make up the header of an item, in order.
std::vector<size_t> HeaderFields(const BlockItem& item) {
  if (item.type.rfind("StoredImage", 0) == 0) return {4};
  if (item.type.rfind("StoredSample", 0) == 0) return {4, 2, 2};
  return {};
}

void WriteItem(std::ostringstream& out, const BlockItem& item) {
  size_t at = 0;
  out << "  {";
  const std::vector<size_t> fields = HeaderFields(item);
  if (!fields.empty()) {
    out << "{";
    for (size_t bytes : fields) {
      WriteBytes(out, item.bytes.data() + at, bytes);
      out << ", ";
      at += bytes;
    }
    out << "}, ";
  }
  WriteBytes(out, item.bytes.data() + at, item.bytes.size() - at);
  out << "},\n";
}

}  // namespace

BlockItem ImageItem(const std::string& member, const Canvas& picture) {
  BlockItem item{member, "StoredImage<" + std::to_string(picture.pixels.size()) + ">", Word(picture.width)};
  for (uint8_t b : Word(picture.height)) item.bytes.push_back(b);
  item.bytes.insert(item.bytes.end(), picture.pixels.begin(), picture.pixels.end());
  return item;
}

BlockItem PaletteItem(const std::string& member, const std::vector<uint8_t>& rgb) {
  return {member, "Palette", rgb};
}

BlockItem BytesItem(const std::string& member, const std::vector<uint8_t>& bytes) {
  return {member, "Bytes<" + std::to_string(bytes.size()) + ">", bytes};
}

BlockItem SampleItem(const std::string& member, const std::vector<uint8_t>& pcm, int rate) {
  BlockItem item{member, "StoredSample<" + std::to_string(pcm.size()) + ">", {'.', 'S', 'M', 'P'}};
  for (uint8_t b : Word(static_cast<unsigned>(pcm.size()))) item.bytes.push_back(b);
  for (uint8_t b : Word(static_cast<unsigned>(rate))) item.bytes.push_back(b);
  item.bytes.insert(item.bytes.end(), pcm.begin(), pcm.end());
  return item;
}

std::string GenerateSource(const std::vector<Block>& blocks, const std::vector<std::string>& bindings) {
  std::ostringstream out;
  out << "// Made by the asset generator from assets/art; edit the art, not this file.\n"
         "#include <cstddef>\n\n"
         "#include \"assets/blocks.h\"\n"
         "#include \"assets/resources.h\"\n\n"
         "namespace {\n\n"
         "template <size_t N> struct Bytes { uint8_t bytes[N]; };\n"
         "template <size_t N> struct StoredImage { Image header; uint8_t pixels[N]; };\n"
         "template <size_t N> struct StoredSample { Sample header; uint8_t pcm[N]; };\n\n";
  for (const Block& block : blocks) {
    size_t total = 0;
    out << "struct " << block.name << "Layout {\n";
    for (const BlockItem& item : block.items) {
      out << "  " << item.type << " " << item.member << ";\n";
      total += item.bytes.size();
    }
    out << "};\n"
        << "static_assert(sizeof(" << block.name << "Layout) == " << total << ");\n\n"
        << "const " << block.name << "Layout " << block.name << " = {\n";
    for (const BlockItem& item : block.items) WriteItem(out, item);
    out << "};\n\n";
  }
  out << "}  // namespace\n\n";
  for (const std::string& line : bindings) out << line << "\n";
  return out.str();
}
