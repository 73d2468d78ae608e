// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace platform::script {
namespace {

class ScriptInputTest : public krablo_test::MachineTest {};

// Input handed over at a time the keyboard has its own event for comes after that event, as
// a host's hand-over does, though the script scheduled it first; what the input itself sets
// for that time comes after it.
TEST_F(ScriptInputTest, InputComesAfterTheDevicesEventsOfItsTime) {
  const Clocks at = 5000;
  std::vector<std::string> order;
  AtInputTime(machine, at, [&] {
    order.push_back("input");
    machine.scheduler().At(at, [&](Clocks) { order.push_back("set by the input"); });
  });
  machine.scheduler().At(at, [&](Clocks) { order.push_back("device"); });
  RunUntil(at + 1);
  EXPECT_EQ(order, (std::vector<std::string>{"device", "input", "set by the input"}));
}

}  // namespace
}  // namespace platform::script
