// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS's keyboard: its INT 9 handler turns scan codes into keystrokes in the buffer at
// 0040:001Eh (US layout), keeping the Shift, Ctrl, Alt and lock states; INT 16h hands the
// keystrokes out.
#pragma once

#include "platform/cpu.h"

namespace platform {

void BiosKeyboardInterrupt();
void BiosKeyboardService(Registers& regs);

}  // namespace platform
