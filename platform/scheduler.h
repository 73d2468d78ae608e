// What the hardware will do next: timed actions, run in time order, ties in the order they were
// scheduled, except that input from outside goes before everything else due at its time.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Scheduler {
 public:
  using EventId = uint64_t;
  using Action = std::function<void(Clocks when)>;

  EventId At(Clocks when, Action action);
  // An action that comes before every plain one due at the same time, whenever it was
  // scheduled: a host feeding its input a little at a time gets the order it would have got
  // by scheduling all of it first.
  EventId AtFirst(Clocks when, Action action);
  // From inside a running action: the same action once more at `when`, ordered as At would
  // order it. A device that acts every period keeps one action instead of building another
  // each time.
  EventId Again(Clocks when);
  void Cancel(EventId id);
  bool Pending(EventId id) const;

  // Asked after every operation the program does, so it reads the queue's end, never searches.
  std::optional<Clocks> NextTime() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.back().key.when;
  }
  // Runs the earliest action due at or before `now`; false when none is due.
  bool RunOneDue(Clocks now);

 private:
  struct Key {
    Clocks when;
    bool plain;  // false for AtFirst's
    EventId id;
    bool operator<(const Key& o) const {
      if (when != o.when) return when < o.when;
      return plain != o.plain ? o.plain : id < o.id;
    }
  };
  // An action stays in its slot while an entry names it or it runs.
  struct Slot {
    Action action;
    uint32_t holds = 0;
  };
  struct Entry {
    Key key;
    Slot* slot;
  };
  EventId Add(Clocks when, bool plain, Slot* slot);
  Slot* Keep(Action action);
  void LetGo(Slot* slot);
  // A handful of entries at a time (the timer, a key, a repeat, the host's next look), kept
  // latest first so that the earliest is the last: taking it moves nothing, and the timer's
  // next period, nearly always the earliest, goes in at the end after one comparison.
  std::vector<Entry> queue_;
  // A deque, so that a slot stays where it is, even under an action that runs while others
  // are scheduled.
  std::deque<Slot> slots_;
  std::vector<Slot*> free_slots_;
  Slot* running_ = nullptr;
  EventId next_id_ = 1;
};

}  // namespace platform
