#include "platform/host/keyboard_feed.h"

#include "platform/bios_keyboard.h"
#include "platform/memory.h"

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

void KeyboardFeed::Send(Key key, bool press) {
  Keyboard& keyboard = machine_.keyboard();
  const Clocks span = (IsExtended(key) ? 2 : 1) * Keyboard::kByteTime;
  InTurn(span, [&keyboard, key, press](Clocks at) {
    if (press) {
      keyboard.Press(key, at);
    } else {
      keyboard.Release(key, at);
    }
  });
}

// A character waits a byte's time after the last code, by which the BIOS has made its keystroke;
// it goes into the buffer where the program waits, so never between the BIOS's own reading
// and writing of the buffer's tail.
void KeyboardFeed::Type(uint16_t word) {
  InTurn(Keyboard::kByteTime, [this, word](Clocks) { machine_.AtNextWait([this, word] { Store(word); }); });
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

void KeyboardFeed::Store(uint16_t word) {
  if (!BiosTypes()) return;
  auto& bda = machine_.bios_data();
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

bool KeyboardFeed::BiosTypes() const { return machine_.Vector(9) == &BiosKeyboardInterrupt; }

ShiftState KeyboardFeed::shift_state() const {
  ShiftState state;
  state.shift = Down(0x2A) || Down(0x36);
  state.ctrl_or_alt = Down(0x1D) || Down(kExtendedKey | 0x1D) || Down(0x38) || Down(kExtendedKey | 0x38);
  state.caps_lock = (machine_.bios_data()[bda::kKeyboardFlags] & kCapsLockOn) != 0;
  return state;
}

}  // namespace platform
