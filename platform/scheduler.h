// What the hardware will do next: timed actions, run in time order, ties in the order they were scheduled.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/clock.h"

namespace platform {

class Scheduler {
 public:
  using EventId = uint64_t;
  using Action = std::function<void(Clocks when)>;

  EventId At(Clocks when, Action action);
  void Cancel(EventId id);
  bool Pending(EventId id) const { return actions_.count(id) != 0; }

  std::optional<Clocks> NextTime() const;
  // Runs the earliest action due at or before `now`; false when none is due.
  bool RunOneDue(Clocks now);

 private:
  struct Key {
    Clocks when;
    EventId id;
    bool operator<(const Key& o) const { return when != o.when ? when < o.when : id < o.id; }
  };
  std::set<Key> queue_;
  std::unordered_map<EventId, std::pair<Clocks, Action>> actions_;
  EventId next_id_ = 1;
};

}  // namespace platform
