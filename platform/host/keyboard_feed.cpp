// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/keyboard_feed.h"

#include "platform/memory.h"
#include "platform/script/script_commands.h"
#include "platform/typed_keystroke.h"

namespace platform {
namespace {

constexpr uint8_t kCapsLockOn = 0x40;  // 0040:0017h

}  // namespace

void KeyboardFeed::Press(Key key) {
  if (down_.insert(key).second) Send(key, true);
}

void KeyboardFeed::Release(Key key) {
  if (down_.erase(key) != 0) Send(key, false);
}

void KeyboardFeed::ReleaseAll() {
  while (!down_.empty()) Release(*down_.begin());
}

// A key reaches the keyboard at the machine's time when its turn comes, as a script's key does.
void KeyboardFeed::Send(Key key, bool press) {
  const Clocks span = (IsExtended(key) ? 2 : 1) * Keyboard::kByteTime;
  InTurn(span, [this, key, press](Clocks at) {
    if (recorder_ != nullptr) recorder_->Key(at, key, press);
    Keyboard& keyboard = machine_.keyboard();
    if (press) {
      keyboard.Press(key, machine_.now());
    } else {
      keyboard.Release(key, machine_.now());
    }
  });
}

// A character waits a byte's time after the last code, by which the BIOS has made its keystroke;
// it goes into the buffer where the program waits, so never between the BIOS's own reading
// and writing of the buffer's tail.
void KeyboardFeed::Type(uint16_t word) {
  InTurn(Keyboard::kByteTime, [this, word](Clocks at) {
    if (recorder_ != nullptr) recorder_->Note(at, script::KeystrokeCommand(word));
    Machine& machine = machine_;
    machine.AtNextWait([&machine, word] { StoreTypedKeystroke(machine, word); });
  });
}

template <typename Action>
void KeyboardFeed::InTurn(Clocks span, Action action) {
  const Clocks now = machine_.now();
  if (free_at_ <= now) {
    action(now);
    free_at_ = now + span;
    return;
  }
  machine_.scheduler().At(free_at_, action);
  free_at_ += span;
}

bool KeyboardFeed::BiosTypes() const { return platform::BiosTypes(machine_); }

ShiftState KeyboardFeed::shift_state() const {
  ShiftState state;
  state.shift = Down(scancode::kLeftShift) || Down(scancode::kRightShift);
  state.ctrl_or_alt = Down(scancode::kCtrl) || Down(GreyKey(scancode::kCtrl)) || Down(scancode::kAlt) || Down(GreyKey(scancode::kAlt));
  state.caps_lock = (machine_.bios_data()[bda::kKeyboardFlags] & kCapsLockOn) != 0;
  return state;
}

}  // namespace platform
