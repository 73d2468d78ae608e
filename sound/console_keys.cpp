// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/console_keys.h"

#include "platform/cpu.h"

uint8_t PendingScanCode = 0;

void ClearPendingScanCode() { PendingScanCode = 0; }

bool KeyWaiting() {
  if (PendingScanCode != 0) return true;
  platform::Registers regs;
  regs.ax = 0x0100;
  platform::Interrupt(0x16, regs);
  return !regs.zero();
}

uint8_t ReadConsoleKey() {
  const uint8_t pending = PendingScanCode;
  PendingScanCode = 0;
  if (pending != 0) return pending;
  platform::Registers regs;
  regs.ax = 0x0000;
  platform::Interrupt(0x16, regs);
  if (regs.al() == 0) PendingScanCode = regs.ah();
  return regs.al();
}
