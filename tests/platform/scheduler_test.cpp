// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(Scheduler, RunsInTimeOrderAndTiesInSchedulingOrder) {
  platform::Scheduler scheduler;
  std::vector<int> order;
  scheduler.At(30, [&](platform::Clocks) { order.push_back(3); });
  scheduler.At(10, [&](platform::Clocks) { order.push_back(1); });
  scheduler.At(30, [&](platform::Clocks) { order.push_back(4); });
  scheduler.At(20, [&](platform::Clocks) { order.push_back(2); });
  EXPECT_EQ(scheduler.NextTime(), platform::Clocks{10});
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(scheduler.NextTime().has_value());
}

TEST(Scheduler, InputGoesFirstAtItsTimeWhenEverItWasScheduled) {
  platform::Scheduler scheduler;
  std::vector<int> order;
  scheduler.At(30, [&](platform::Clocks) { order.push_back(3); });
  scheduler.AtFirst(30, [&](platform::Clocks) { order.push_back(1); });
  const auto cancelled = scheduler.AtFirst(30, [&](platform::Clocks) { order.push_back(0); });
  scheduler.AtFirst(30, [&](platform::Clocks) { order.push_back(2); });
  scheduler.AtFirst(40, [&](platform::Clocks) { order.push_back(4); });
  scheduler.Cancel(cancelled);
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Scheduler, LeavesFutureEventsAndForgetsCancelledOnes) {
  platform::Scheduler scheduler;
  int runs = 0;
  const auto cancelled = scheduler.At(5, [&](platform::Clocks) { runs += 100; });
  scheduler.At(50, [&](platform::Clocks when) { runs += static_cast<int>(when); });
  scheduler.Cancel(cancelled);
  EXPECT_FALSE(scheduler.RunOneDue(49));
  EXPECT_TRUE(scheduler.RunOneDue(50));
  EXPECT_EQ(runs, 50);
}

TEST(Scheduler, AnActionMayScheduleAnother) {
  platform::Scheduler scheduler;
  std::vector<platform::Clocks> times;
  scheduler.At(1, [&](platform::Clocks when) {
    times.push_back(when);
    scheduler.At(when, [&](platform::Clocks again) { times.push_back(again + 1000); });
  });
  while (scheduler.RunOneDue(1)) {
  }
  EXPECT_EQ(times, (std::vector<platform::Clocks>{1, 1001}));
}

// The timer's slot is ordered among the queue's events as an At made when it was set, and
// setting it again moves it.
TEST(Scheduler, TheTimerTakesItsTurnAsAnAtOfTheMomentItWasSet) {
  platform::Scheduler scheduler;
  std::vector<std::string> order;
  scheduler.SetTimerAction([&](platform::Clocks when) {
    order.push_back("timer" + std::to_string(when));
    if (when < 30) scheduler.SetTimer(when + 10);
  });
  scheduler.SetTimer(5);
  scheduler.At(10, [&](platform::Clocks) { order.push_back("at10"); });
  scheduler.SetTimer(10);  // after the At: it now comes second at 10
  scheduler.At(10, [&](platform::Clocks) { order.push_back("late10"); });
  // Made before the timer, at 10, is set for 20.
  scheduler.At(20, [&](platform::Clocks) { order.push_back("at20"); });
  scheduler.AtFirst(30, [&](platform::Clocks) { order.push_back("first30"); });
  EXPECT_EQ(scheduler.NextTime(), platform::Clocks{10});
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"at10", "timer10", "late10", "at20", "timer20", "first30", "timer30"}));
  EXPECT_FALSE(scheduler.NextTime().has_value());
}

// The machine moves the timer on itself while it is the first thing due: it must then take
// its turn as the action's SetTimer would have given it.
TEST(Scheduler, TheTimerMovedOnIsOrderedAsSetAgain) {
  platform::Scheduler scheduler;
  scheduler.SetTimer(10);
  scheduler.At(10, [](platform::Clocks) {});  // made after the timer was set: it waits
  EXPECT_TRUE(scheduler.TimerIsNext());
  scheduler.At(20, [](platform::Clocks) {});
  scheduler.MoveTimerOn(10);  // 20 now, made after the At(20): both queued entries go first
  EXPECT_FALSE(scheduler.TimerIsNext());
  EXPECT_EQ(scheduler.NextTime(), platform::Clocks{10});
  EXPECT_TRUE(scheduler.RunOneDue(10));
  EXPECT_FALSE(scheduler.TimerIsNext());
  EXPECT_TRUE(scheduler.RunOneDue(20));
  EXPECT_TRUE(scheduler.TimerIsNext());
  EXPECT_EQ(scheduler.NextTime(), platform::Clocks{20});
  scheduler.CancelTimer();
  EXPECT_FALSE(scheduler.TimerIsNext());
  EXPECT_FALSE(scheduler.NextTime().has_value());
}

TEST(Scheduler, ACancelledTimerLeavesTheQueueAlone) {
  platform::Scheduler scheduler;
  int timer_runs = 0;
  int runs = 0;
  scheduler.SetTimerAction([&](platform::Clocks) { ++timer_runs; });
  scheduler.SetTimer(3);
  scheduler.At(7, [&](platform::Clocks) { ++runs; });
  scheduler.CancelTimer();
  EXPECT_EQ(scheduler.NextTime(), platform::Clocks{7});
  EXPECT_FALSE(scheduler.RunOneDue(6));
  EXPECT_TRUE(scheduler.RunOneDue(7));
  EXPECT_FALSE(scheduler.RunOneDue(100));
  EXPECT_EQ(timer_runs, 0);
  EXPECT_EQ(runs, 1);
}

// Thousands of entries on a few times, plain and first, some cancelled, the rest run: each
// time's entries come firsts first, then in the order they were scheduled, as a sorted list
// of them would give, and a cancelled one is neither run nor pending.
TEST(Scheduler, ManyEntriesOnOneTimeKeepTheirOrder) {
  platform::Scheduler scheduler;
  struct Made {
    platform::Clocks when;
    bool first;
    int number;
  };
  std::vector<Made> made;
  std::vector<int> order;
  std::vector<platform::Scheduler::EventId> ids;
  for (int number = 0; number < 3000; ++number) {
    const platform::Clocks when = 10 + (number * 7919 % 3);  // the times in turn 10, 12, 11, ...
    const bool first = number % 5 == 0;
    made.push_back({when, first, number});
    auto action = [&order, number](platform::Clocks) { order.push_back(number); };
    ids.push_back(first ? scheduler.AtFirst(when, action) : scheduler.At(when, action));
  }
  for (int number = 0; number < 3000; number += 7) scheduler.Cancel(ids[number]);
  EXPECT_FALSE(scheduler.Pending(ids[7]));
  EXPECT_TRUE(scheduler.Pending(ids[8]));
  std::vector<int> expected;
  std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
    return a.when != b.when ? a.when < b.when : a.first && !b.first;
  });
  for (const Made& entry : made) {
    if (entry.number % 7 != 0) expected.push_back(entry.number);
  }
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(scheduler.Pending(ids[8])) << "run, so no longer pending";
}

}  // namespace
