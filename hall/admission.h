// SPDX-License-Identifier: GPL-3.0-or-later
// Who may submit now: a verifier slot for each of a few at a time, a bounded queue behind
// them, and a count of submissions per address over a window, forgotten when it ends.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace hall {

class VerifierSlots {
 public:
  VerifierSlots(size_t verifiers, size_t queue) : verifiers_(verifiers), queue_(queue) {}
  // Waits for a slot; false at once when the queue is full.
  bool Acquire();
  void Release();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  size_t verifiers_, queue_;
  size_t running_ = 0, waiting_ = 0;
};

class SlotHold {
 public:
  explicit SlotHold(VerifierSlots& slots) : slots_(slots), held_(slots.Acquire()) {}
  ~SlotHold() {
    if (held_) slots_.Release();
  }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;
  bool held() const { return held_; }

 private:
  VerifierSlots& slots_;
  bool held_;
};

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimit(size_t per_window, Clock::duration window) : per_window_(per_window), window_(window) {}
  // Counts one submission from `address`; false when it is one too many for the window.
  bool Allow(const std::string& address, Clock::time_point now = Clock::now());
  size_t addresses_kept() const;

 private:
  struct Count {
    Clock::time_point since;
    size_t submissions = 0;
  };
  void ForgetEnded(Clock::time_point now);

  mutable std::mutex mutex_;
  size_t per_window_;
  Clock::duration window_;
  std::map<std::string, Count> counts_;
};

}  // namespace hall
