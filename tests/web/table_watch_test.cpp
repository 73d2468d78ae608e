// SPDX-License-Identifier: GPL-3.0-or-later
// Where a watch stops: the watched game's table, which the program fades in from black to the
// palette the game ended in, and nothing before it.
#include "platform/web/table_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Clocks;
using platform::ClocksFromMs;

class TableWatchTest : public krablo_test::MachineTest {
 protected:
  TableWatchTest() {
    machine.video().SetMode(0x13);
    LoadPalette(kGame);
  }

  // Every colour of the palette at `level`, as a fade step loads it.
  void LoadPalette(uint8_t level) {
    std::array<uint8_t, 768> palette;
    palette.fill(level);
    platform::Registers regs;
    regs.ax = 0x1012;
    regs.cx = 256;
    regs.data = palette.data();
    platform::Interrupt(0x10, regs);
  }

  // The palettes loaded one after another, with the program waiting after each; whether each wait finds the table.
  std::vector<bool> LooksAfter(platform::web::TableWatch& watch, const std::vector<uint8_t>& levels) {
    std::vector<bool> looks;
    for (const uint8_t level : levels) {
      LoadPalette(level);
      looks.push_back(watch.OnTable(machine.video()));
    }
    return looks;
  }

  static constexpr uint8_t kGame = 40;
  const Clocks ended = ClocksFromMs(135934);
};

TEST_F(TableWatchTest, TheTableIsUpOnceThePaletteComesBackFromTheFadeAfterTheWatchedGame) {
  platform::web::TableWatch watch(ended);
  watch.GameEnded(ended + ClocksFromMs(1) / 2, machine.video());
  EXPECT_FALSE(watch.OnTable(machine.video())) << "the filled board and the game-over picture";
  EXPECT_EQ(LooksAfter(watch, {20, 0, 0, 20, kGame}), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(LooksAfter(watch, {0, 20}), (std::vector<bool>{true, true})) << "held there for good";
}

// The fade-out, the table's drawing and the fade-in may all come between two waits.
TEST_F(TableWatchTest, AFadeOutAndInWithoutAWaitBetweenStillEndsOnTheTable) {
  platform::web::TableWatch watch(ended);
  watch.GameEnded(ended, machine.video());
  for (const uint8_t level : {20, 0}) LoadPalette(level);
  EXPECT_EQ(LooksAfter(watch, {kGame}), std::vector<bool>{true});
}

TEST_F(TableWatchTest, TheTablesOfEarlierGamesAndThePaletteBeforeTheEndAreNotTheWatchedGamesTable) {
  platform::web::TableWatch watch(ended);
  EXPECT_EQ(LooksAfter(watch, {0, kGame}), (std::vector<bool>{false, false})) << "no game has ended";
  watch.GameEnded(ClocksFromMs(75144), machine.video());
  EXPECT_EQ(LooksAfter(watch, {0, kGame}), (std::vector<bool>{false, false})) << "an earlier game's table";
  watch.GameEnded(ended - ClocksFromMs(2), machine.video());
  EXPECT_EQ(LooksAfter(watch, {0, kGame}), (std::vector<bool>{false, false})) << "a game that ended 2 ms before";
  watch.GameEnded(ended, machine.video());
  EXPECT_EQ(LooksAfter(watch, {0, kGame}), (std::vector<bool>{false, true}));
}

}  // namespace
