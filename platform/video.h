// SPDX-License-Identifier: GPL-3.0-or-later
// The VGA and its BIOS: video memory, the DAC, the mode, and INT 10h.
#pragma once
#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace platform {

struct Registers;

class Video {
 public:
  // What the active display code query answers; kNoDisplayCombination makes it unsupported.
  static constexpr int kNoDisplayCombination = -1;

  explicit Video(int display_code) : display_code_(display_code) {}

  // Power-on: text mode 3 with an empty page, the default palette.
  void Reset();
  void Service(Registers& regs);  // INT 10h
  void SetMode(uint8_t mode);
  // The BIOS teletype: writes a character at the cursor of page 0 and moves it (text modes).
  void Teletype(char c);
  // What the BIOS keeps in its data area after a mode set: the mode, the text columns, and the
  // cursor of page 0 at home.
  void RecordMode(std::array<uint8_t, 256>& bios_data) const;

  uint8_t mode() const { return mode_; }
  bool graphics() const { return mode_ == 0x13; }
  uint8_t* frame_buffer() { return frame_buffer_.data(); }
  const uint8_t* frame_buffer() const { return frame_buffer_.data(); }
  uint8_t* text_page() { return text_page_.data(); }
  const uint8_t* text_page() const { return text_page_.data(); }
  const std::array<uint8_t, 768>& dac() const { return dac_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  // Bumped on every change of what the display shows through the BIOS (mode, DAC); hosts
  // compare memory themselves.
  uint64_t generation() const { return generation_; }
  // Bumped whenever the program writes video memory through the machine (a drawing primitive
  // paying for its bytes, the BIOS teletype), so that a look at an unwritten screen costs
  // nothing. A copy straight into memory is not counted.
  uint64_t writes() const { return writes_; }
  void CountWrite() { ++writes_; }

  // The mode 13h default palette the BIOS loads on a mode set.
  static const std::array<uint8_t, 768>& DefaultPalette();
  // The sixteen text colours, as 6-bit DAC triples.
  static const std::array<uint8_t, 48>& TextColours();

 private:
  void LoadDacBlock(uint16_t first, uint16_t count, const uint8_t* data);
  void DisplayCombination(Registers& regs) const;
  void ScrollUp();

  int display_code_;
  uint8_t mode_ = 3;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  uint64_t generation_ = 0;
  uint64_t writes_ = 0;
  std::array<uint8_t, kFrameBufferBytes> frame_buffer_{};
  std::array<uint8_t, kTextPageBytes> text_page_{};
  std::array<uint8_t, 768> dac_{};
};

}  // namespace platform
