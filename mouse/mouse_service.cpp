// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/mouse_service.h"

#include <utility>

#include "assets/resources.h"
#include "platform/dos.h"
#include "platform/memory.h"

uint8_t MousePresent = 0;
uint8_t MouseClicked = 0;
uint16_t MouseEventX = 0;
uint16_t MouseEventY = 0;
uint16_t MouseEventButtons = 0;
int16_t PointerShowCount = 0;
uint8_t MonoWorkaround = 0;

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;
constexpr uint8_t kMonochromeText = 7, kColourText = 6;

platform::ExitRoutine PreviousExitStep = nullptr;

platform::Registers MouseCall(platform::Registers regs) {
  platform::Interrupt(kMouseInterrupt, regs);
  return regs;
}

platform::Registers Function(uint16_t number, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  platform::Registers regs;
  regs.ax = number;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  return regs;
}

// Some drivers misjudge the monochrome text mode at a reset: they are shown mode 6 instead.
bool HideMonochromeMode() {
  if (!MonoWorkaround || platform::ReadBiosByte(platform::bda::kVideoMode) != kMonochromeText) return false;
  platform::WriteBiosByte(platform::bda::kVideoMode, kColourText);
  return true;
}

}  // namespace

void MouseReset() {
  const bool mode_changed = HideMonochromeMode();
  MousePresent = MouseCall(Function(0x00)).ax != 0 ? 1 : 0;
  if (mode_changed) platform::WriteBiosByte(platform::bda::kVideoMode, kMonochromeText);
  MouseEventX = MouseEventY = MouseEventButtons = 0;
  MouseClicked = 0;
  PointerShowCount = 0;
}

void ShowPointer() {
  MouseCall(Function(0x01));
  ++PointerShowCount;
}

void HidePointer() {
  MouseCall(Function(0x02));
  --PointerShowCount;
}

uint16_t MouseX() { return MouseCall(Function(0x03)).cx; }
uint16_t MouseY() { return MouseCall(Function(0x03)).dx; }

void SetMouseRange(uint16_t x_min, uint16_t y_min, uint16_t x_max, uint16_t y_max) {
  if (x_min > x_max) std::swap(x_min, x_max);
  if (y_min > y_max) std::swap(y_min, y_max);
  MouseCall(Function(0x07, 0, x_min, x_max));
  MouseCall(Function(0x08, 0, y_min, y_max));
}

void SetPointerShape(uint8_t hot_x, uint8_t hot_y, const uint8_t* shape) {
  platform::Registers regs = Function(0x09, hot_x, hot_y);
  regs.data = shape;
  MouseCall(regs);
}

void SetMouseHandler(uint16_t mask, platform::FarRoutine handler) {
  platform::Registers regs = Function(0x0C, 0, mask);
  regs.routine = handler;
  MouseCall(regs);
}

void InstallClickHandler(uint16_t mask) { SetMouseHandler(mask, &MouseEventHandler); }

void MouseEventHandler(const platform::Registers& event) {
  MouseEventX = event.cx;
  MouseEventY = event.dx;
  MouseEventButtons = event.bx;
  MouseClicked = 1;
}

void SetPointerVisible(bool on) {
  if (!MousePresent) return;
  if (on) {
    ShowPointer();
  } else {
    HidePointer();
  }
}

void SetMonoWorkaround(bool on) { MonoWorkaround = on ? 1 : 0; }

void StartMouseService() {
  MouseReset();
  SetPointerShape(1, 1, PointerArrow);
  PreviousExitStep = platform::GetExitProc();
  platform::SetExitProc(&MouseServiceExit);
}

// Reset, the driver forgets the handler and hides the pointer: it never calls into a program
// that has gone.
void MouseServiceExit() {
  platform::SetExitProc(PreviousExitStep);
  SetMonoWorkaround(false);
  MouseReset();
}
