#include "platform/typed_keystroke.h"

#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {

bool BiosTypes(const Machine& machine) { return machine.Vector(9) == &BiosKeyboardInterrupt; }

void StoreTypedKeystroke(Machine& machine, uint16_t word) {
  if (!BiosTypes(machine)) return;
  auto& bda = machine.bios_data();
  const auto read_word = [&bda](uint16_t at) { return static_cast<uint16_t>(bda[at] | bda[at + 1] << 8); };
  const uint16_t tail = read_word(bda::kKeyBufferTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next == bda::kKeyBufferEnd) next = bda::kKeyBuffer;
  if (next == read_word(bda::kKeyBufferHead)) return;
  bda[tail] = static_cast<uint8_t>(word);
  bda[tail + 1] = static_cast<uint8_t>(word >> 8);
  bda[bda::kKeyBufferTail] = static_cast<uint8_t>(next);
  bda[bda::kKeyBufferTail + 1] = static_cast<uint8_t>(next >> 8);
}

}  // namespace platform
