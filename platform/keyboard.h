// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and its controller: make and break codes with E0 prefixes, the typematic
// repeat of a held key, port 60h and IRQ 1.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/scheduler.h"

namespace platform {

class Keyboard {
 public:
  static constexpr Clocks kRepeatDelay = ClocksFromMs(500);
  static constexpr Clocks kRepeatInterval = ClocksFromMs(100);
  // About a byte's serial transfer from the keyboard to the controller.
  static constexpr Clocks kByteTime = ClocksFromMs(1);
  // The keyboard's own buffer; bytes beyond it are lost.
  static constexpr size_t kQueueBytes = 16;

  Keyboard(Scheduler& scheduler, std::function<void()> raise_irq1);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void Press(Key key, Clocks now);
  void Release(Key key, Clocks now);
  void ReleaseAll(Clocks now);
  bool Held(Key key) const { return held_.count(key) != 0; }

  uint8_t ReadData(Clocks now);  // port 60h: the byte in the output buffer, which it empties
  // Port 61h writes, for the XT-style acknowledge pulse on bit 7.
  void PortB(uint8_t value, Clocks now);
  // The pulses seen so far: a write with bit 7 set, then one with it clear.
  uint64_t acknowledges() const { return acknowledges_; }

 private:
  void Send(Key key, bool make, Clocks now);
  void StartTransfer(Clocks now);
  void ByteArrives(Clocks when);
  void Repeat(Clocks when);
  void StopRepeat();

  Scheduler& scheduler_;
  std::function<void()> raise_irq1_;
  std::set<Key> held_;
  std::deque<uint8_t> queue_;  // bytes the keyboard still has to send
  bool output_full_ = false;
  uint8_t output_ = 0;  // the controller's output buffer, kept after a read
  std::optional<Clocks> last_arrival_;
  Scheduler::EventId transfer_event_ = 0;
  std::optional<Key> repeating_;
  Scheduler::EventId repeat_event_ = 0;
  bool acknowledge_high_ = false;
  uint64_t acknowledges_ = 0;
};

}  // namespace platform
