#include "platform/key_buffer.h"

#include "platform/cost_model.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {
namespace {

uint16_t NextSlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset == bda::kKeyBufferEnd ? bda::kKeyBuffer : offset;
}

}  // namespace

KeyBuffer KeyBuffer::OfProgram() {
  Machine& machine = Machine::Current();
  return KeyBuffer(machine.bios_data(), &machine);
}

KeyBuffer KeyBuffer::OfHost(Machine& machine) { return KeyBuffer(machine.bios_data(), nullptr); }

// Each access is paid once it is done, as ReadBiosWord and WriteBiosWord pay theirs.
void KeyBuffer::Pay() const {
  if (payer_ != nullptr) payer_->Spend(cost::kBiosDataAccess);
}

uint16_t KeyBuffer::Read(uint16_t offset) const {
  const uint16_t word = static_cast<uint16_t>(data_[offset & 0xFF] | data_[(offset + 1) & 0xFF] << 8);
  Pay();
  return word;
}

void KeyBuffer::Write(uint16_t offset, uint16_t word) const {
  data_[offset & 0xFF] = static_cast<uint8_t>(word);
  data_[(offset + 1) & 0xFF] = static_cast<uint8_t>(word >> 8);
  Pay();
}

bool KeyBuffer::Empty() const { return Read(bda::kKeyBufferHead) == Read(bda::kKeyBufferTail); }

bool KeyBuffer::Store(uint16_t word) const {
  const uint16_t tail = Read(bda::kKeyBufferTail);
  const uint16_t next = NextSlot(tail);
  if (next == Read(bda::kKeyBufferHead)) return false;
  Write(tail, word);
  Write(bda::kKeyBufferTail, next);
  return true;
}

uint16_t KeyBuffer::Front() const { return Read(Read(bda::kKeyBufferHead)); }

uint16_t KeyBuffer::Take() const {
  const uint16_t head = Read(bda::kKeyBufferHead);
  const uint16_t word = Read(head);
  Write(bda::kKeyBufferHead, NextSlot(head));
  return word;
}

}  // namespace platform
