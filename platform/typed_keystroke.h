// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text from a host put straight into the BIOS keyboard buffer, for characters the BIOS
// cannot make from scan codes (another layout, an input method).
#pragma once
#include <cstdint>

namespace platform {

class Machine;

// Stores the keystroke word (scan code high, character low) at the buffer's tail where the
// program waits; dropped when the BIOS's own INT 9 handler is not in force or the buffer is full.
void StoreTypedKeystroke(Machine& machine, uint16_t word);

// True while the BIOS's own INT 9 handler is in force, so that key codes become keystrokes.
bool BiosTypes(const Machine& machine);

}  // namespace platform
