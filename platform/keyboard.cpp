// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

Keyboard::Keyboard(Scheduler& scheduler, std::function<void()> raise_irq1)
    : scheduler_(scheduler), raise_irq1_(std::move(raise_irq1)) {}

Keyboard::~Keyboard() {
  scheduler_.Cancel(transfer_event_);
  scheduler_.Cancel(repeat_event_);
}

void Keyboard::Press(Key key, Clocks now) {
  if (!held_.insert(key).second) return;
  Send(key, true, now);
  StopRepeat();
  repeating_ = key;
  repeat_event_ = scheduler_.At(now + kRepeatDelay, [this](Clocks when) { Repeat(when); });
}

void Keyboard::Release(Key key, Clocks now) {
  if (held_.erase(key) == 0) return;
  Send(key, false, now);
  if (repeating_ == key) StopRepeat();
}

void Keyboard::ReleaseAll(Clocks now) {
  const std::vector<Key> keys(held_.begin(), held_.end());
  for (Key key : keys) Release(key, now);
}

uint8_t Keyboard::ReadData(Clocks now) {
  if (output_full_) {
    output_full_ = false;
    StartTransfer(now);
  }
  return output_;
}

// On the AT the controller frees its buffer when port 60h is read; the acknowledge pulse an
// XT handler gives on port 61h bit 7 is harmless there and changes nothing but the count.
void Keyboard::PortB(uint8_t value, Clocks /*now*/) {
  const bool high = (value & 0x80) != 0;
  if (acknowledge_high_ && !high) ++acknowledges_;
  acknowledge_high_ = high;
}

// A code goes out whole or not at all: a full keyboard buffer loses it rather than half of it.
void Keyboard::Send(Key key, bool make, Clocks now) {
  const bool extended = IsExtended(key);
  const size_t bytes = extended ? 2 : 1;
  if (queue_.size() + bytes > kQueueBytes) return;
  if (extended) queue_.push_back(scancode::kExtendedPrefix);
  queue_.push_back(make ? ScanCode(key) : scancode::Released(ScanCode(key)));
  StartTransfer(now);
}

void Keyboard::StartTransfer(Clocks now) {
  if (output_full_ || queue_.empty() || scheduler_.Pending(transfer_event_)) return;
  const Clocks when = last_arrival_ ? std::max(now, *last_arrival_ + kByteTime) : now;
  transfer_event_ = scheduler_.At(when, [this](Clocks at) { ByteArrives(at); });
}

void Keyboard::ByteArrives(Clocks when) {
  output_ = queue_.front();
  queue_.pop_front();
  output_full_ = true;
  last_arrival_ = when;
  raise_irq1_();
}

void Keyboard::Repeat(Clocks when) {
  Send(*repeating_, true, when);
  repeat_event_ = scheduler_.At(when + kRepeatInterval, [this](Clocks at) { Repeat(at); });
}

void Keyboard::StopRepeat() {
  scheduler_.Cancel(repeat_event_);
  repeating_.reset();
}

}  // namespace platform
