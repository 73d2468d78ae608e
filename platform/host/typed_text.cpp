// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/typed_text.h"

namespace platform {
namespace {

struct CodePoint {
  char32_t unicode;
  uint8_t code;
};

constexpr CodePoint kCzechLetters[] = {
    {U'á', 0xA0}, {U'č', 0x87}, {U'ď', 0x83}, {U'é', 0x82}, {U'ě', 0x88}, {U'í', 0xA1},
    {U'ň', 0xA4}, {U'ó', 0xA2}, {U'ř', 0xA9}, {U'š', 0xA8}, {U'ť', 0x9F}, {U'ú', 0xA3},
    {U'ů', 0x96}, {U'ý', 0x98}, {U'ž', 0x91}, {U'Á', 0x8F}, {U'Č', 0x80}, {U'Ď', 0x85},
    {U'É', 0x90}, {U'Ě', 0x89}, {U'Í', 0x8B}, {U'Ň', 0xA5}, {U'Ó', 0x95}, {U'Ř', 0x9E},
    {U'Š', 0x9B}, {U'Ť', 0x86}, {U'Ú', 0x97}, {U'Ů', 0xA6}, {U'Ý', 0x9D}, {U'Ž', 0x92},
};

// The bytes that continue a sequence whose first byte was `lead`, and the bits it carries.
int ContinuationCount(unsigned char lead, char32_t& bits) {
  if (lead < 0x80) {
    bits = lead;
    return 0;
  }
  if ((lead & 0xE0) == 0xC0) {
    bits = lead & 0x1F;
    return 1;
  }
  if ((lead & 0xF0) == 0xE0) {
    bits = lead & 0x0F;
    return 2;
  }
  if ((lead & 0xF8) == 0xF0) {
    bits = lead & 0x07;
    return 3;
  }
  return -1;
}

char32_t UnicodeOfDos(uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return code;
  for (const CodePoint& letter : kCzechLetters) {
    if (letter.code == code) return letter.unicode;
  }
  return U'\uFFFD';
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    const int more = ContinuationCount(static_cast<unsigned char>(text[i++]), c);
    if (more < 0) continue;
    int taken = 0;
    while (taken < more && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
      ++taken;
    }
    if (taken == more) out.push_back(c);
  }
  return out;
}

std::optional<uint8_t> DosCharacter(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  for (const CodePoint& letter : kCzechLetters) {
    if (letter.unicode == c) return letter.code;
  }
  return std::nullopt;
}

std::string Utf8FromDos(std::string_view text) {
  std::string out;
  for (const char byte : text) AppendUtf8(UnicodeOfDos(static_cast<uint8_t>(byte)), out);
  return out;
}

}  // namespace platform
