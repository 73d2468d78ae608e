// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/admission.h"

namespace hall {

// A caller holds the mutex except while it sleeps in wait, so the two counts change together.
bool VerifierSlots::Acquire() {
  std::unique_lock lock(mutex_);
  // Refused only when both are full: with 2 verifiers and a queue of 0, a third caller gets false
  // at once.
  if (running_ >= verifiers_ && waiting_ >= queue_) return false;
  ++waiting_;
  freed_.wait(lock, [this] { return running_ < verifiers_; });
  --waiting_;
  ++running_;
  return true;
}

void VerifierSlots::Release() {
  {
    const std::lock_guard lock(mutex_);
    --running_;
  }
  freed_.notify_one();
}

bool RateLimit::Allow(const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // Ended windows go first, so try_emplace starts a fresh count for a returning address and leaves
  // a running one as it is.
  ForgetEnded(now);
  Count& count = counts_.try_emplace(address, Count{now, 0}).first->second;
  if (count.submissions >= per_window_) return false;
  ++count.submissions;
  return true;
}

size_t RateLimit::addresses_kept() const {
  const std::lock_guard lock(mutex_);
  return counts_.size();
}

// An address is kept only while its window runs.
void RateLimit::ForgetEnded(Clock::time_point now) {
  for (auto it = counts_.begin(); it != counts_.end();) {
    it = now - it->second.since >= window_ ? counts_.erase(it) : std::next(it);
  }
}

}  // namespace hall
