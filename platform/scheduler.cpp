#include "platform/scheduler.h"

#include <algorithm>
#include <utility>

namespace platform {

Scheduler::EventId Scheduler::At(Clocks when, Action action) { return Add(when, true, std::move(action)); }

Scheduler::EventId Scheduler::AtFirst(Clocks when, Action action) { return Add(when, false, std::move(action)); }

Scheduler::EventId Scheduler::Add(Clocks when, bool plain, Action action) {
  const Key key{when, plain, next_id_++};
  queue_.push_back({key, std::move(action)});
  return key.id;
}

bool Scheduler::Pending(EventId id) const {
  return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
}

void Scheduler::Cancel(EventId id) {
  const auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.key.id == id; });
  if (it != queue_.end()) Remove(static_cast<size_t>(it - queue_.begin()));
}

size_t Scheduler::Earliest() const {
  size_t earliest = 0;
  for (size_t i = 1; i < queue_.size(); ++i) {
    if (queue_[i].key < queue_[earliest].key) earliest = i;
  }
  return earliest;
}

void Scheduler::Remove(size_t place) {
  if (place + 1 != queue_.size()) queue_[place] = std::move(queue_.back());
  queue_.pop_back();
}

std::optional<Clocks> Scheduler::NextTime() const {
  if (queue_.empty()) return std::nullopt;
  return queue_[Earliest()].key.when;
}

bool Scheduler::RunOneDue(Clocks now) {
  if (queue_.empty()) return false;
  const size_t place = Earliest();
  if (queue_[place].key.when > now) return false;
  Entry due = std::move(queue_[place]);
  Remove(place);
  due.action(due.key.when);
  return true;
}

}  // namespace platform
