// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keystroke buffer at 0040:001Eh: a ring of 16 words between the head, where INT 16h
// takes keystrokes out, and the tail, where the BIOS's INT 9 handler and a host's typed text
// put them in. One slot always stays empty, so that a full ring is told from an empty one.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

using BiosDataArea = std::array<uint8_t, 256>;

class KeyBuffer {
 public:
  // The program's view, the BIOS code it calls among it: each word read or written costs
  // machine time as any access of the BIOS data area does (memory.h, cost_model.h).
  static KeyBuffer OfProgram() { return KeyBuffer(nullptr); }
  // A host's view of the machine's data area: it looks and writes for free, and reaches no
  // interrupt point.
  static KeyBuffer OfHost(BiosDataArea& bios_data) { return KeyBuffer(&bios_data); }

  bool Empty() const;
  // False when the ring is full: the keystroke is lost.
  bool Store(uint16_t word) const;
  // The oldest keystroke, left in or taken out; only when not Empty.
  uint16_t Front() const;
  uint16_t Take() const;

 private:
  explicit KeyBuffer(BiosDataArea* host_view) : host_view_(host_view) {}
  uint16_t Read(uint16_t offset) const;
  void Write(uint16_t offset, uint16_t word) const;

  BiosDataArea* host_view_;  // nullptr for the program, which pays for each access
};

}  // namespace platform
