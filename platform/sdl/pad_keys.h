// SPDX-License-Identifier: GPL-3.0-or-later
// A game pad as the keyboard keys it stands for: every control holds a key down while it is
// held, and the key goes up when the last control holding it lets go, so the keyboard
// repeats it as it repeats a held key.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/keys.h"
#include "platform/host/keyboard_feed.h"

namespace platform::sdl {

enum class PadControl {
  DpadUp, DpadDown, DpadLeft, DpadRight,
  StickUp, StickDown, StickLeft, StickRight,
  A, B, X, Y, Start, Back,
};

// Up and the other arrows for the d-pad and the stick; A turns (Up), B drops (Space), X
// freezes (Backspace), Y is Tab, Start is Enter, Back is Esc.
Key KeyForPadControl(PadControl control);

enum class StickAxis { Horizontal, Vertical };

class PadKeys {
 public:
  // A stick counts as pushed past half way, and as let go again below a third of the way,
  // so that a stick held near the edge does not flutter.
  static constexpr int kStickPushed = 16384;
  static constexpr int kStickReleased = 10923;

  explicit PadKeys(KeyboardFeed& feed) : feed_(feed) {}

  // The keys the controls hold, in place of KeyForPadControl's; set before the pads are used.
  void UseKeys(std::function<Key(PadControl)> key_for) { key_for_ = std::move(key_for); }

  // `pad` tells the pads apart; two pads holding the same key hold it once.
  void Set(int pad, PadControl control, bool held);
  // An axis of the left stick at `value`, -32768 (left, up) to 32767 (right, down).
  void Stick(int pad, StickAxis axis, int value);
  // The pad was unplugged: what it held goes up.
  void ReleasePad(int pad);
  // The keyboard let every key go: the pads hold nothing until their controls come down again.
  void Forget();

 private:
  void SetStickSide(int pad, PadControl side, int push);

  KeyboardFeed& feed_;
  std::function<Key(PadControl)> key_for_ = KeyForPadControl;
  std::set<std::pair<int, PadControl>> held_;
  std::map<Key, int> holders_;
};

}  // namespace platform::sdl
