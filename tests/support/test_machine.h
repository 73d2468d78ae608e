// SPDX-License-Identifier: GPL-3.0-or-later
// A powered-on machine for unit tests: the game's calls reach it while the fixture lives.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/scratch_directory.h"

namespace krablo_test {

class TestHost : public platform::Host {
 public:
  void ConsoleOutput(std::string_view text) override { console.append(text); }
  void Notice(std::string_view text) override { notices.emplace_back(text); }
  [[noreturn]] void ProgramEnded(int code) override {
    ADD_FAILURE() << "the program ended with code " << code << " inside a unit test";
    std::abort();
  }
  std::string console;
  std::vector<std::string> notices;
};

class MachineTest : public ::testing::Test {
 protected:
  explicit MachineTest(platform::MachineConfig config = {}) : machine(InFiles(std::move(config)), host) {}

  // Lets machine time run to `t`, serving every event and interrupt at its own time.
  void RunUntil(platform::Clocks t) {
    while (machine.now() < t) {
      const auto next = machine.scheduler().NextTime();
      const platform::Clocks stop = next && *next < t ? *next : t;
      machine.Spend(stop > machine.now() ? stop - machine.now() : 0);
    }
  }
  void RunFor(platform::Clocks span) { RunUntil(machine.now() + span); }
  // The program waiting through `span`, as it does between its polls of the keyboard.
  void HaltFor(platform::Clocks span) {
    const platform::Clocks until = machine.now() + span;
    do platform::Halt();
    while (machine.now() < until);
  }
  // The keystrokes the BIOS made, as the program reads them with the enhanced keyboard call.
  static std::vector<uint16_t> ReadAllKeystrokes() {
    std::vector<uint16_t> words;
    for (;;) {
      platform::Registers regs;
      regs.set_ah(0x11);
      platform::Interrupt(0x16, regs);
      if (regs.zero()) return words;
      regs = {};
      regs.set_ah(0x10);
      platform::Interrupt(0x16, regs);
      words.push_back(regs.ax);
    }
  }

  TestHost host;
  ScratchDirectory files;  // the program's directory: its DOS files go here, and go with it
  platform::Machine machine;

 private:
  platform::MachineConfig InFiles(platform::MachineConfig config) const {
    config.file_directory = files.path();
    return config;
  }
};

}  // namespace krablo_test
