// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/placer/chooser.h"

#include <algorithm>
#include <cstdlib>

namespace corpus {
namespace {

constexpr int kWellColumn = 9;
// Above this the well is given up: the stack is too high to wait for the bar.
constexpr int kWellGivenUp = 10;

bool InWell(const krablo_test::Placement& p) {
  return std::any_of(p.cells.begin(), p.cells.end(), [](auto cell) { return cell.first == kWellColumn; });
}

int WalkersCovered(const krablo_test::Placement& p, const WalkerCells& walkers) {
  int covered = 0;
  for (const auto& walker : walkers) covered += std::count(p.cells.begin(), p.cells.end(), walker) > 0;
  return covered;
}

// A player's rule of thumb for one piece ahead: rows cleared are good, every column's height,
// every hole and every step between neighbours bad. With a well, the column at the right
// wall is left out of the steps and kept free until a bar clears four rows in it.
double WorthOf(const krablo_test::Placement& p, const BoardCells& before, const Aim& aim) {
  const krablo_test::StackShape shape = krablo_test::ShapeOf(p.after);
  const krablo_test::StackShape was = krablo_test::ShapeOf(before);
  const bool well = aim.well && *std::max_element(was.heights.begin(), was.heights.end() - 1) <= kWellGivenUp;
  int heights = 0, bumps = 0;
  for (int c = 0; c < kBoardColumns; ++c) {
    heights += shape.heights[c];
    if (c > 0 && !(well && c == kWellColumn)) bumps += std::abs(shape.heights[c] - shape.heights[c - 1]);
  }
  double worth = -0.51 * heights + 0.76 * p.lines - 0.36 * shape.holes - 0.18 * bumps;
  if (well && p.lines >= 4) worth += 4;
  else if (well && InWell(p)) worth -= 3;
  return worth;
}

}  // namespace

std::optional<krablo_test::Placement> Choose(const BoardCells& board, PieceKind kind, const Aim& aim,
                                             const WalkerCells& walkers) {
  std::optional<krablo_test::Placement> best;
  double best_worth = 0;
  for (const krablo_test::Placement& p : krablo_test::Placements(board, kind)) {
    const double walker_weight = aim.walkers > 0 ? 1.5 : 4.0;  // a walker spared is worth more than one hunted
    const double worth = WorthOf(p, board, aim) + walker_weight * aim.walkers * WalkersCovered(p, walkers);
    if (!best || worth > best_worth) {
      best = p;
      best_worth = worth;
    }
  }
  return best;
}

}  // namespace corpus
