#include "platform/scheduler.h"

#include <algorithm>
#include <utility>

namespace platform {

Scheduler::EventId Scheduler::At(Clocks when, Action action) { return Add(when, true, Keep(std::move(action))); }

Scheduler::EventId Scheduler::AtFirst(Clocks when, Action action) {
  return Add(when, false, Keep(std::move(action)));
}

Scheduler::EventId Scheduler::Again(Clocks when) { return Add(when, true, running_); }

Scheduler::EventId Scheduler::Add(Clocks when, bool plain, Slot* slot) {
  const Key key{when, plain, next_id_++};
  ++slot->holds;
  queue_.push_back({key, slot});
  for (size_t place = queue_.size() - 1; place > 0 && queue_[place - 1].key < key; --place) {
    std::swap(queue_[place - 1], queue_[place]);
  }
  return key.id;
}

Scheduler::Slot* Scheduler::Keep(Action action) {
  if (free_slots_.empty()) {
    slots_.push_back({std::move(action), 0});
    return &slots_.back();
  }
  Slot* slot = free_slots_.back();
  free_slots_.pop_back();
  slot->action = std::move(action);
  return slot;
}

void Scheduler::LetGo(Slot* slot) {
  if (--slot->holds != 0) return;
  slot->action = nullptr;  // what it holds goes now, not when the slot is next taken
  free_slots_.push_back(slot);
}

bool Scheduler::Pending(EventId id) const {
  return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
}

void Scheduler::Cancel(EventId id) {
  const auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
  if (it == queue_.end()) return;
  Slot* slot = it->slot;
  queue_.erase(it);
  LetGo(slot);
}

// The entry's hold on its slot passes to the run, so that the action outlives a Cancel of an
// entry it scheduled Again.
bool Scheduler::RunOneDue(Clocks now) {
  if (queue_.empty() || queue_.back().key.when > now) return false;
  const Entry due = queue_.back();
  queue_.pop_back();
  Slot* const outer = running_;
  running_ = due.slot;
  due.slot->action(due.key.when);
  running_ = outer;
  LetGo(due.slot);
  return true;
}

}  // namespace platform
