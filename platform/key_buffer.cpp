// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_buffer.h"

#include "platform/memory.h"

namespace platform {
namespace {

// Keeps a ring of keystroke words whose head and tail offsets lie in the BIOS data area beside the
// words themselves, so the program and a host share one state. Storing moves only the tail and
// taking only the head, both wrapping at the end.
uint16_t NextSlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset == bda::kKeyBufferEnd ? bda::kKeyBuffer : offset;
}

}  // namespace

uint16_t KeyBuffer::Read(uint16_t offset) const {
  if (host_view_ == nullptr) return ReadBiosWord(offset);
  const BiosDataArea& data = *host_view_;
  return static_cast<uint16_t>(data[offset & 0xFF] | data[(offset + 1) & 0xFF] << 8);
}

void KeyBuffer::Write(uint16_t offset, uint16_t word) const {
  if (host_view_ == nullptr) {
    WriteBiosWord(offset, word);
    return;
  }
  BiosDataArea& data = *host_view_;
  data[offset & 0xFF] = static_cast<uint8_t>(word);
  data[(offset + 1) & 0xFF] = static_cast<uint8_t>(word >> 8);
}

bool KeyBuffer::Empty() const { return Read(bda::kKeyBufferHead) == Read(bda::kKeyBufferTail); }

bool KeyBuffer::Store(uint16_t word) const {
  const uint16_t tail = Read(bda::kKeyBufferTail);
  const uint16_t next = NextSlot(tail);
  // With the head at 1Eh and the tail at 3Ch, the next slot wraps to 1Eh: full, and nothing is
  // written.
  if (next == Read(bda::kKeyBufferHead)) return false;
  Write(tail, word);
  Write(bda::kKeyBufferTail, next);
  return true;
}

uint16_t KeyBuffer::Front() const { return Read(Read(bda::kKeyBufferHead)); }

uint16_t KeyBuffer::Take() const {
  // On an empty ring the head would pass the tail, and 15 stale words would seem to wait.
  const uint16_t head = Read(bda::kKeyBufferHead);
  const uint16_t word = Read(head);
  Write(bda::kKeyBufferHead, NextSlot(head));
  return word;
}

}  // namespace platform
