// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/escaped_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/script/script_commands.h"

namespace platform::script {
namespace {

constexpr std::string_view kNoBytes = "\"\"";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string HexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// The length of the whole UTF-8 letter `text` starts with; 0 when it starts with none.
size_t LetterLength(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Too long a form for its letter, a surrogate, past the last letter, or a C1 control code.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  if (code < 0xA0) return 0;
  return length;
}

std::string ControlCode(unsigned char byte) {
  switch (byte) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    default: return HexByte(byte);
  }
}

}  // namespace

std::string EscapeWord(std::string_view bytes) {
  if (bytes.empty()) return std::string(kNoBytes);
  std::string word;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') word += "\\\\";
    else if (byte <= ' ' || byte >= 0x7F || c == '"' || c == words::kComment) word += HexByte(byte);
    else word += c;
  }
  return word;
}

std::optional<std::string> UnescapeWord(std::string_view word) {
  if (word == kNoBytes) return std::string();
  std::string bytes;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '\\') {
      bytes += word[i];
      continue;
    }
    if (i + 1 < word.size() && word[i + 1] == '\\') {
      bytes += '\\';
      i += 1;
      continue;
    }
    if (i + 3 >= word.size() || word[i + 1] != 'x') return std::nullopt;
    const std::optional<int> high = HexDigit(word[i + 2]), low = HexDigit(word[i + 3]);
    if (!high || !low) return std::nullopt;
    bytes += static_cast<char>(*high * 16 + *low);
    i += 3;
  }
  return bytes;
}

std::string Readable(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (text.substr(i, kByteOrderMark.size()) == kByteOrderMark) {
      shown += "<byte order mark>";
      i += kByteOrderMark.size();
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += ControlCode(byte);
      i += 1;
    } else if (byte < 0x80) {
      shown += text[i];
      i += 1;
    } else if (const size_t length = LetterLength(text.substr(i)); length != 0) {
      shown += text.substr(i, length);
      i += length;
    } else {
      shown += HexByte(byte);
      i += 1;
    }
  }
  return shown;
}

}  // namespace platform::script
