// SPDX-License-Identifier: GPL-3.0-or-later
// Where the placer puts a piece: the plain worth of the Board it leaves, and what the game
// asks for besides: a well at the right wall kept for the bar, for four rows at once, and the
// walkers sought out or kept clear of.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/placements.h"

namespace corpus {

struct Aim {
  bool well = false;
  int walkers = 0;  // +1 lands on walkers, -1 keeps off them, 0 pays them no heed
};

// The cells the walkers stand in, (column, row).
using WalkerCells = std::vector<std::pair<int, int>>;

std::optional<krablo_test::Placement> Choose(const BoardCells& board, PieceKind kind, const Aim& aim,
                                             const WalkerCells& walkers);

}  // namespace corpus
