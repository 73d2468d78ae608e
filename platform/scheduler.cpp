#include "platform/scheduler.h"

#include <utility>

namespace platform {

Scheduler::EventId Scheduler::At(Clocks when, Action action) { return Add(when, true, std::move(action)); }

Scheduler::EventId Scheduler::AtFirst(Clocks when, Action action) { return Add(when, false, std::move(action)); }

Scheduler::EventId Scheduler::Add(Clocks when, bool plain, Action action) {
  const Key key{when, plain, next_id_++};
  queue_.insert(key);
  actions_.emplace(key.id, std::make_pair(key, std::move(action)));
  return key.id;
}

void Scheduler::Cancel(EventId id) {
  auto it = actions_.find(id);
  if (it == actions_.end()) return;
  queue_.erase(it->second.first);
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
