// A powered-on machine for unit tests: the game's calls reach it while the fixture lives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/machine.h"

namespace krablo_test {

class TestHost : public platform::Host {
 public:
  void ConsoleOutput(std::string_view text) override { console.append(text); }
  [[noreturn]] void ProgramEnded(int code) override {
    ADD_FAILURE() << "the program ended with code " << code << " inside a unit test";
    std::abort();
  }
  std::string console;
};

class MachineTest : public ::testing::Test {
 protected:
  explicit MachineTest(platform::MachineConfig config = {}) : machine(config, host) {}

  // Lets machine time run to `t`, serving every event and interrupt at its own time.
  void RunUntil(platform::Clocks t) {
    while (machine.now() < t) {
      const auto next = machine.scheduler().NextTime();
      const platform::Clocks stop = next && *next < t ? *next : t;
      machine.Spend(stop > machine.now() ? stop - machine.now() : 0);
    }
  }
  void RunFor(platform::Clocks span) { RunUntil(machine.now() + span); }

  TestHost host;
  platform::Machine machine;
};

}  // namespace krablo_test
