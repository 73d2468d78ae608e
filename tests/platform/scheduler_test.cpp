#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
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

// A periodic action that schedules itself Again is ordered as a fresh At of that moment, and
// keeps what it captured for as long as it goes on.
TEST(Scheduler, AnActionScheduledAgainKeepsItsPlaceAndItsState) {
  platform::Scheduler scheduler;
  std::vector<std::string> order;
  auto name = std::make_shared<std::string>("tick");
  std::weak_ptr<std::string> kept = name;
  scheduler.At(10, [&scheduler, &order, name](platform::Clocks when) {
    order.push_back(*name + std::to_string(when));
    if (when < 30) scheduler.Again(when + 10);
  });
  name.reset();
  scheduler.At(20, [&](platform::Clocks) { order.push_back("other20"); });
  scheduler.AtFirst(30, [&](platform::Clocks) { order.push_back("first30"); });
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tick10", "other20", "tick20", "first30", "tick30"}));
  EXPECT_TRUE(kept.expired()) << "the action is let go once it is no longer scheduled";
}

TEST(Scheduler, AnActionMayCancelWhatItScheduledAgain) {
  platform::Scheduler scheduler;
  int runs = 0;
  scheduler.At(1, [&](platform::Clocks when) {
    ++runs;
    const auto again = scheduler.Again(when + 1);
    EXPECT_TRUE(scheduler.Pending(again));
    scheduler.Cancel(again);
    // Its slot is still held by the run: the new action is kept elsewhere.
    scheduler.At(when + 2, [&](platform::Clocks) { runs += 10; });
  });
  while (scheduler.RunOneDue(100)) {
  }
  EXPECT_EQ(runs, 11);
  EXPECT_FALSE(scheduler.NextTime().has_value());
}

}  // namespace
