#include "platform/scheduler.h"

#include <utility>

namespace platform {

Scheduler::EventId Scheduler::At(Clocks when, Action action) {
  const EventId id = next_id_++;
  queue_.insert({when, id});
  actions_.emplace(id, std::make_pair(when, std::move(action)));
  return id;
}

void Scheduler::Cancel(EventId id) {
  auto it = actions_.find(id);
  if (it == actions_.end()) return;
  queue_.erase({it->second.first, id});
  actions_.erase(it);
}

std::optional<Clocks> Scheduler::NextTime() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->when;
}

bool Scheduler::RunOneDue(Clocks now) {
  if (queue_.empty() || queue_.begin()->when > now) return false;
  const Key key = *queue_.begin();
  queue_.erase(queue_.begin());
  auto it = actions_.find(key.id);
  Action action = std::move(it->second.second);
  actions_.erase(it);
  action(key.when);
  return true;
}

}  // namespace platform
