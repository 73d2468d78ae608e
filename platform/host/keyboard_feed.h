// SPDX-License-Identifier: GPL-3.0-or-later
// A host's keyboard input into the machine: key codes to the keyboard, typed characters
// straight into the BIOS keyboard buffer, each in its turn after what was sent before it.
#pragma once
#include <cstdint>
#include <set>

#include "platform/host/key_typing.h"
#include "platform/machine.h"
#include "platform/script/recorder.h"

namespace platform {

class KeyboardFeed {
 public:
  explicit KeyboardFeed(Machine& machine) : machine_(machine) {}

  // What reaches the machine is written down there too.
  void RecordTo(script::Recorder* recorder) { recorder_ = recorder; }

  // Keys go to the keyboard at once, or after the characters typed before them.
  void Press(Key key);
  void Release(Key key);
  void ReleaseAll();
  // A keystroke word for the BIOS buffer, after the key codes still on their way; dropped if
  // the BIOS's handler is no longer in force when its turn comes, or the buffer is full.
  void Type(uint16_t word);

  // True while the BIOS's own INT 9 handler is in force, so key codes become keystrokes.
  bool BiosTypes() const;
  // From the keys pressed here, whether or not they have reached the keyboard yet.
  ShiftState shift_state() const;

 private:
  void Send(Key key, bool press);
  // Runs `action` now if nothing waits, else when what was handed over before is through;
  // it takes `span` of machine time.
  template <typename Action>
  void InTurn(Clocks span, Action action);
  bool Down(Key key) const { return down_.count(key) != 0; }

  Machine& machine_;
  script::Recorder* recorder_ = nullptr;
  std::set<Key> down_;
  // When everything handed over so far will have reached the BIOS.
  Clocks free_at_ = 0;
};

}  // namespace platform
