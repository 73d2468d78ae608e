// SPDX-License-Identifier: GPL-3.0-or-later
// Walkers on the game's Board, on a powered-on machine with the resource tables filled; the
// speaker's trace is kept, and every walker made here is gone when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/resources.h"
#include "platform/memory.h"
#include "playfield/board.h"
#include "common/random.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"
#include "walkers/walker.h"

namespace krablo_test {

class WalkerTest : public MachineTest {
 protected:
  void SetUp() override {
    FillResourceTables();
    machine.SetTrace([this](std::string_view line) {
      const std::string_view event = line.substr(line.find(' ') + 1);
      if (event.starts_with("tone") || event.starts_with("speaker")) speaker.emplace_back(event);
    });
    EmptyBoard();
  }
  void TearDown() override {
    while (WalkerList != nullptr) {
      Walker* const w = WalkerList;
      WalkerList = w->next;
      delete w;
    }
    for (Walker* w : loose_) delete w;
    EXPECT_EQ(WalkerCount, 0);
  }

  // Rows 0..23 free, the floor filled, the screen black.
  static void EmptyBoard() {
    Board.fill(kFree);
    for (int c = 0; c < kBoardColumns; ++c) Board[kFloorRow * kBoardColumns + c] = kFilled;
    std::fill_n(krablo_test::Screen(), 64000, 0);
  }
  static void Fill(int column, int row) { Board[row * kBoardColumns + column] = kFilled; }
  static void SeedRandom(uint16_t bios_ticks) {
    platform::WriteBiosWord(platform::bda::kTickCount, bios_ticks);
    platform::WriteBiosWord(platform::bda::kTickCount + 2, 0);
    Randomize();
  }

  // A walker outside the list at (x, y) with the frame, after its birth has fallen as far
  // as it could; the screen and the speaker's trace are cleared afterwards.
  Walker& Placed(uint8_t x, uint8_t y, uint8_t frame) {
    auto* w = new Walker(Board, x, nullptr);
    loose_.push_back(w);
    w->Y = y;
    w->Frame = frame;
    std::fill_n(krablo_test::Screen(), 64000, 0);
    speaker.clear();
    return *w;
  }
  void Forget(Walker* w) { std::erase(loose_, w); }

  std::vector<std::string> speaker;

 private:
  std::vector<Walker*> loose_;
};

}  // namespace krablo_test
