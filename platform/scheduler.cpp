#include "platform/scheduler.h"

#include <algorithm>
#include <utility>

namespace platform {

Scheduler::EventId Scheduler::At(Clocks when, Action action) { return Add(when, true, std::move(action)); }

Scheduler::EventId Scheduler::AtFirst(Clocks when, Action action) { return Add(when, false, std::move(action)); }

Scheduler::EventId Scheduler::Add(Clocks when, bool plain, Action action) {
  const Key key{when, plain, next_id_++};
  size_t place = queue_.size();
  while (place > 0 && queue_[place - 1].key < key) --place;
  queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(place), Entry{key, std::move(action)});
  FindNextTime();
  return key.id;
}

bool Scheduler::Pending(EventId id) const {
  return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
}

void Scheduler::Cancel(EventId id) {
  const auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
  if (it == queue_.end()) return;
  queue_.erase(it);
  FindNextTime();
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
  RunLastQueued();
}

// Apart from the timer's turn, which comes 22,000 times a second, so that the timer does not
// pay for moving an entry out of the queue.
void Scheduler::RunLastQueued() {
  Entry due = std::move(queue_.back());
  queue_.pop_back();
  FindNextTime();
  due.action(due.key.when);
}

}  // namespace platform
