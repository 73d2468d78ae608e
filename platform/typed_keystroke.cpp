// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/typed_keystroke.h"

#include "platform/bios_keyboard.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"

namespace platform {

bool BiosTypes(const Machine& machine) { return machine.Vector(9) == &BiosKeyboardInterrupt; }

void StoreTypedKeystroke(Machine& machine, uint16_t word) {
  if (BiosTypes(machine)) KeyBuffer::OfHost(machine.bios_data()).Store(word);
}

}  // namespace platform
