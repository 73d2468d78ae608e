// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/pc.h"

namespace platform {
namespace {

constexpr uint8_t kBlankAttribute = 0x07;

std::array<uint8_t, 768> BuildDefaultPalette() {
  std::array<uint8_t, 768> p{};
  auto set = [&p](int i, int r, int g, int b) {
    p[3 * i] = static_cast<uint8_t>(r);
    p[3 * i + 1] = static_cast<uint8_t>(g);
    p[3 * i + 2] = static_cast<uint8_t>(b);
  };
  static constexpr uint8_t kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, kEga[i][0], kEga[i][1], kEga[i][2]);
  static constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, kGreys[i], kGreys[i], kGreys[i]);
  // Nine hue circles: three intensities, three saturations each.
  static constexpr uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int i = 32;
  for (const auto& a : kLevels) {
    for (int k = 0; k < 4; ++k) set(i++, a[k], a[0], a[4]);      // blue to magenta
    for (int k = 4; k > 0; --k) set(i++, a[4], a[0], a[k]);      // magenta to red
    for (int k = 0; k < 4; ++k) set(i++, a[4], a[k], a[0]);      // red to yellow
    for (int k = 4; k > 0; --k) set(i++, a[k], a[4], a[0]);      // yellow to green
    for (int k = 0; k < 4; ++k) set(i++, a[0], a[4], a[k]);      // green to cyan
    for (int k = 4; k > 0; --k) set(i++, a[0], a[k], a[4]);      // cyan to blue
  }
  return p;  // 248..255 stay black
}

}  // namespace

const std::array<uint8_t, 768>& Video::DefaultPalette() {
  static const std::array<uint8_t, 768> palette = BuildDefaultPalette();
  return palette;
}

const std::array<uint8_t, 48>& Video::TextColours() {
  static const std::array<uint8_t, 48> colours = [] {
    std::array<uint8_t, 48> c{};
    std::copy_n(DefaultPalette().begin(), 48, c.begin());
    return c;
  }();
  return colours;
}

void Video::Reset() { SetMode(3); }

void Video::SetMode(uint8_t mode) {
  const bool keep_memory = (mode & 0x80) != 0;
  mode_ = static_cast<uint8_t>(mode & 0x7F);
  if (!keep_memory) {
    frame_buffer_.fill(0);
    for (size_t i = 0; i < text_page_.size(); i += 2) {
      text_page_[i] = ' ';
      text_page_[i + 1] = kBlankAttribute;
    }
  }
  dac_ = DefaultPalette();
  cursor_column_ = cursor_row_ = 0;
  ++generation_;
}

void Video::RecordMode(std::array<uint8_t, 256>& bios_data) const {
  bios_data[bda::kVideoMode] = mode_;
  bios_data[bda::kScreenColumns] = static_cast<uint8_t>(graphics() ? kMode13Columns : kTextColumns);
  bios_data[bda::kCursorPosition] = 0;
  bios_data[bda::kCursorPosition + 1] = 0;
}

void Video::Service(Registers& regs) {
  switch (regs.ah()) {
    case 0x00: SetMode(regs.al()); break;
    case 0x0E: Teletype(static_cast<char>(regs.al())); break;
    case 0x0F:
      regs.set_al(mode_);
      regs.set_ah(graphics() ? kMode13Columns : kTextColumns);
      regs.set_bh(0);
      break;
    case 0x10:
      if (regs.al() == 0x12) LoadDacBlock(regs.bx, regs.cx, static_cast<const uint8_t*>(regs.data));
      break;
    case 0x1A:
      if (regs.al() == 0x00) DisplayCombination(regs);
      break;
    default: break;
  }
}

void Video::DisplayCombination(Registers& regs) const {
  if (display_code_ == kNoDisplayCombination) return;  // an older BIOS leaves AL alone
  regs.set_al(0x1A);
  regs.set_bl(static_cast<uint8_t>(display_code_));
  regs.set_bh(0);
}

void Video::LoadDacBlock(uint16_t first, uint16_t count, const uint8_t* data) {
  for (uint32_t i = 0; i < count && first + i < 256; ++i) {
    for (int c = 0; c < 3; ++c) dac_[3 * (first + i) + c] = data[3 * i + c] & 0x3F;
  }
  ++generation_;
}

void Video::Teletype(char c) {
  if (graphics()) return;
  CountWrite();
  switch (c) {
    case '\r': cursor_column_ = 0; return;
    case '\n': ++cursor_row_; break;
    case '\b': cursor_column_ = std::max(cursor_column_ - 1, 0); return;
    case '\a': return;
    default: {
      const size_t cell = 2 * static_cast<size_t>(cursor_row_ * kTextColumns + cursor_column_);
      text_page_[cell] = static_cast<uint8_t>(c);
      if (++cursor_column_ == kTextColumns) {
        cursor_column_ = 0;
        ++cursor_row_;
      }
    }
  }
  if (cursor_row_ == kTextRows) {
    ScrollUp();
    cursor_row_ = kTextRows - 1;
  }
}

void Video::ScrollUp() {
  constexpr size_t kRowBytes = 2 * kTextColumns;
  std::memmove(text_page_.data(), text_page_.data() + kRowBytes, kRowBytes * (kTextRows - 1));
  for (size_t i = kRowBytes * (kTextRows - 1); i < kRowBytes * kTextRows; i += 2) {
    text_page_[i] = ' ';
    text_page_[i + 1] = kBlankAttribute;
  }
}

}  // namespace platform
