// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/game_state.h"

#include <gtest/gtest.h>

#include "graphics/screen.h"
#include "play/game_state.h"
#include "playfield/board.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "shell/main_line.h"
#include "shell/title_phase.h"
#include "sound/sample_player.h"

namespace {

// The globals a game leaves otherwise than it found them, those that start other than 0 among
// them, come back as the program started with them.
TEST(CleanGame, AResetBringsBackWhatTheProgramStartedWith) {
  Score = -5;
  SoundOn = 1;
  TitleShowsTitle = false;
  TitleRedraw = false;
  HighlightRow = 2;
  StartVideoMode = 0x13;
  Board.fill(1);
  PlayerName = MakeName("Eva");
  krablo_test::ResetGameState();
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(SoundOn, 0);
  EXPECT_TRUE(TitleShowsTitle);
  EXPECT_TRUE(TitleRedraw);
  EXPECT_EQ(HighlightRow, kNoGameYet);
  EXPECT_EQ(StartVideoMode, 3);
  EXPECT_EQ(Board, BoardCells{});
  EXPECT_EQ(PlayerName, NameField{});
}

}  // namespace
