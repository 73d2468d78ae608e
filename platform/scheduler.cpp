// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scheduler.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The heap's order: the entry that is due first is at its front.
template <typename Entry>
bool DueLater(const Entry& a, const Entry& b) {
  return b.key < a.key;
}

}  // namespace

Scheduler::EventId Scheduler::At(Clocks when, Action action) { return Add(when, true, std::move(action)); }

Scheduler::EventId Scheduler::AtFirst(Clocks when, Action action) { return Add(when, false, std::move(action)); }

Scheduler::EventId Scheduler::Add(Clocks when, bool plain, Action action) {
  const Key key{when, plain, next_id_++};
  queue_.push_back(Entry{key, std::move(action)});
  std::push_heap(queue_.begin(), queue_.end(), DueLater<Entry>);
  live_.insert(key.id);
  FindNextTime();
  return key.id;
}

bool Scheduler::Pending(EventId id) const { return live_.count(id) != 0; }

void Scheduler::Cancel(EventId id) {
  if (live_.erase(id) == 0) return;
  DropCancelledTop();
  FindNextTime();
}

void Scheduler::DropCancelledTop() {
  while (!queue_.empty() && live_.count(queue_.front().key.id) == 0) {
    std::pop_heap(queue_.begin(), queue_.end(), DueLater<Entry>);
    queue_.pop_back();
  }
}

void Scheduler::CancelTimer() {
  timer_.reset();
  FindNextTime();
}

void Scheduler::RunEarliest() {
  if (timer_first_) {
    const Clocks when = timer_->when;
    timer_.reset();
    FindNextTime();
    timer_action_(when);
    return;
  }
  RunFrontQueued();
}

// Apart from the timer's turn, which comes 22,000 times a second, so that the timer does not
// pay for moving an entry out of the queue.
void Scheduler::RunFrontQueued() {
  std::pop_heap(queue_.begin(), queue_.end(), DueLater<Entry>);
  Entry due = std::move(queue_.back());
  queue_.pop_back();
  live_.erase(due.key.id);
  DropCancelledTop();
  FindNextTime();
  due.action(due.key.when);
}

}  // namespace platform
