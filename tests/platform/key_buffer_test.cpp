// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keystroke ring, filled by the program's BIOS and by a host's typed text alike: what
// each side pays for it, the wrap at its end and the slot that always stays empty.
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cost_model.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

constexpr size_t kRingHolds = 15;  // of its 16 slots

class KeyBufferTest : public krablo_test::MachineTest {};

TEST_F(KeyBufferTest, AHostFillsTheRingForFreeAndTheProgramReadsItInOrderAcrossTheWrap) {
  const KeyBuffer typed = KeyBuffer::OfHost(machine.bios_data());
  uint16_t word = 0x1E61;
  for (int round = 0; round < 3; ++round) {  // 15 a round moves the ends round the 16 slots
    std::vector<uint16_t> stored;
    const Clocks before = machine.now();
    for (size_t i = 0; i < kRingHolds; ++i, ++word) {
      ASSERT_TRUE(typed.Store(word)) << "round " << round << ", keystroke " << i;
      stored.push_back(word);
    }
    EXPECT_FALSE(typed.Store(0x2C7A)) << "round " << round << ": the ring is full";
    EXPECT_EQ(machine.now(), before) << "a host's writes cost the program no time";
    EXPECT_EQ(ReadAllKeystrokes(), stored) << "round " << round;
    EXPECT_TRUE(typed.Empty());
  }
}

TEST_F(KeyBufferTest, TheProgramPaysForTheWordsItsStoreReadsAndWrites) {
  const KeyBuffer program = KeyBuffer::OfProgram();
  const Clocks before = machine.now();
  ASSERT_TRUE(program.Store(0x1E61));
  EXPECT_EQ(machine.now() - before, 4 * cost::kBiosDataAccess) << "tail and head read, keystroke and tail written";
  EXPECT_EQ(program.Take(), 0x1E61);
}

}  // namespace
}  // namespace platform
