// SPDX-License-Identifier: GPL-3.0-or-later
// What the hardware will do next: timed actions, run in time order, ties in the order they were
// scheduled, except that input from outside goes before everything else due at its time.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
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
  void Cancel(EventId id);
  bool Pending(EventId id) const;

  // The timer's next edge, which comes back every period, 22,000 times a second for the
  // sample player: it has a slot of its own beside the queue and an action given once, so
  // moving it on builds nothing and searches nothing. Set for a time, it is ordered as an At
  // made when it was set would be; setting it again replaces the time it was set for.
  void SetTimerAction(Action action) { timer_action_ = std::move(action); }
  void SetTimer(Clocks when) {
    timer_ = Key{when, true, next_id_++};
    FindNextTime();
  }
  void CancelTimer();
  // The timer's slot is what falls due first, before every queued entry: its owner may then
  // move it on itself (MoveTimerOn) in place of running it through the action.
  bool TimerIsNext() const { return timer_first_; }
  // Sets the timer `period` clocks after the time it was set for.
  void MoveTimerOn(uint32_t period) { SetTimer(timer_->when + period); }
  std::optional<Clocks> TimerTime() const { return timer_ ? std::optional<Clocks>(timer_->when) : std::nullopt; }

  // Asked after every operation the program does, so it is kept, not searched for.
  std::optional<Clocks> NextTime() const { return next_time_; }
  // Something falls due at or before `t`.
  bool DueBy(Clocks t) const { return next_time_ && *next_time_ <= t; }
  // Runs the earliest action due at or before `now`; false when none is due.
  bool RunOneDue(Clocks now) {
    if (!DueBy(now)) return false;
    RunEarliest();
    return true;
  }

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
  struct Entry {
    Key key;
    Action action;
  };
  EventId Add(Clocks when, bool plain, Action action);
  void RunEarliest();
  void RunFrontQueued();
  // Cancelled entries stay in the heap until they come to its top: taking them off there
  // costs nothing that a search of the heap would not cost more.
  void DropCancelledTop();
  void FindNextTime() {
    timer_first_ = timer_ && (queue_.empty() || *timer_ < queue_.front().key);
    if (timer_first_) {
      next_time_ = timer_->when;
    } else {
      next_time_ = queue_.empty() ? std::nullopt : std::optional<Clocks>(queue_.front().key.when);
    }
  }
  // A binary heap, earliest at the front: a key, a repeat and the host's next look most of
  // the time, but a script's input may put any number at one time, and none of them moves
  // the others.
  std::vector<Entry> queue_;
  std::unordered_set<EventId> live_;  // the ids in the queue that are not cancelled
  std::optional<Key> timer_;
  Action timer_action_;
  std::optional<Clocks> next_time_;  // of the timer or the queue's last entry, whichever is earlier
  bool timer_first_ = false;         // the timer comes before the queue's last entry
  EventId next_id_ = 1;
};

}  // namespace platform
