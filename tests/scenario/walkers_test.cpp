// SPDX-License-Identifier: GPL-3.0-or-later
// The walkers in whole games on the headless machine: a player who reads the piece in play off
// the screen places each one where it leaves the fewest holes (or, when asked, on a walker),
// replaying the game from the start for every look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "playfield/board.h"
#include "tests/support/headless_run.h"
#include "tests/support/placements.h"

namespace {

using krablo_test::ReadWholeFile;
using krablo_test::kQuitGameAndLeave;
using krablo_test::Placement;
using krablo_test::Placements;
using krablo_test::RunHeadless;

const std::vector<std::string> kSeed = {"--seed", "4242"};
constexpr uint8_t kWalkerFeet = 42;  // a colour only the walkers' legs have
constexpr uint8_t kStain = 249;

// A walker as the screen shows it: the box of its pixels in the row band of its feet.
struct SeenWalker {
  int left, right, row;
};

class Screen {
 public:
  explicit Screen(std::string bytes) : bytes_(std::move(bytes)) {}
  uint8_t At(int x, int y) const { return static_cast<uint8_t>(bytes_[y * 320 + x]); }
  bool Block(int c, int r) const {
    const uint8_t centre = At(115 + 9 * c + 4, 8 * r + 3);
    return centre >= 1 && centre <= 15;
  }
  // The kind of the piece near the top, by its cells' inner colour.
  std::optional<PieceKind> TopPiece() const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 10; ++c)
        if (const uint8_t v = At(115 + 9 * c + 4, 8 * r + 3); v >= 9 && v <= 15) return static_cast<PieceKind>(v - 9);
    return std::nullopt;
  }
  std::vector<SeenWalker> Walkers() const {
    std::vector<SeenWalker> walkers;
    for (int y = 0; y < 192; ++y)
      for (int x = 115; x <= 204; ++x) {
        if (At(x, y) != kWalkerFeet) continue;
        auto same = std::find_if(walkers.begin(), walkers.end(), [&](const SeenWalker& w) {
          return w.row == y / 8 && x <= w.right + 4 && x >= w.left - 4;
        });
        if (same == walkers.end()) walkers.push_back({x, x, y / 8});
        else same->left = std::min(same->left, x), same->right = std::max(same->right, x);
      }
    return walkers;
  }
  int Pixels(uint8_t colour, int x1, int y1, int x2, int y2) const {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) count += At(x, y) == colour;
    return count;
  }
  // The walker's place and frame, found by its picture: X, then the frame number.
  // A walker caught in the middle of a fall stands up to 7 pixels above its row.
  std::optional<std::pair<int, int>> PlaceAndFrame(const SeenWalker& w) const {
    for (int y = 8 * w.row; y > 8 * w.row - 8 && y >= 0; --y)
      for (int x = std::max(115, w.right - 4); x <= std::min(200, w.left); ++x)
        for (int frame = 0; frame < 16; ++frame)
          if (Shows(*WalkerFrames[frame], x, y)) return std::make_pair(x, frame);
    return std::nullopt;
  }

 private:
  bool Shows(const Image& img, int x, int y) const {
    for (int r = 0; r < img.Height(); ++r)
      for (int c = 0; c < img.Width(); ++c)
        if (const uint8_t v = img.Pixels()[r * img.Width() + c]; v != 0 && At(x + c, y + r) != v) return false;
    return true;
  }

  std::string bytes_;
};

int Column(int x) { return (x - 115) / 9; }

class Player {
 public:
  Player() {
    board_.fill(kFree);
    std::fill(board_.begin() + 240, board_.end(), kFilled);
  }

  // The game so far, then `more`, then the end of the game and of the program.
  krablo_test::HeadlessResult Run(const std::string& more) const {
    return RunHeadless(script_ + more + kQuitGameAndLeave, kSeed);
  }
  // The screen now.
  Screen Look() const { return Shot(Run("dump look\n"), "look"); }
  static Screen Shot(const krablo_test::HeadlessResult& run, const std::string& name) {
    return Screen(ReadWholeFile(run.directory + "/" + name));
  }
  // Places the piece in play; on a walker when asked and one can be reached. The rows it cleared.
  int PlaceNext(const Screen& now, const std::optional<SeenWalker>& target = std::nullopt) {
    const std::optional<PieceKind> kind = now.TopPiece();
    EXPECT_TRUE(kind.has_value()) << "a piece at the top";
    if (!kind) return 0;
    const std::vector<Placement> all = Placements(board_, *kind);
    if (all.empty()) {
      ADD_FAILURE() << "the piece has nowhere to go";
      return 0;
    }
    std::vector<Placement> crushing;
    if (target) {
      std::copy_if(all.begin(), all.end(), std::back_inserter(crushing),
                   [&](const Placement& p) { return Covers(p, *target); });
    }
    const std::vector<Placement>& choice = crushing.empty() ? all : crushing;
    return Place(*std::max_element(choice.begin(), choice.end(),
                                   [](const Placement& a, const Placement& b) { return a.worth < b.worth; }),
                 !crushing.empty());
  }
  const BoardCells& board() const { return board_; }

 private:
  // A crush is looked at on its own, without births from cleared rows.
  static bool Covers(const Placement& p, const SeenWalker& w) {
    return p.lines == 0 && std::any_of(p.cells.begin(), p.cells.end(), [&](auto cell) {
             return cell.second == w.row && cell.first >= Column(w.left) && cell.first <= Column(w.right);
           });
  }
  // Turns, slides, drops, and waits for the next piece: a cleared row's sound and a splat's
  // hold the game until they end.
  int Place(const Placement& p, bool crushes) {
    for (int i = 0; i < p.turns; ++i) script_ += "press Up\n";
    for (int c = 5; c != p.column; c += p.column > 5 ? 1 : -1) script_ += p.column > 5 ? "press Right\n" : "press Left\n";
    script_ += "press Space\nwait 400ms\n";
    if (p.lines > 0) script_ += "wait 1s\n";
    if (crushes) script_ += "wait 700ms\n";
    board_ = p.after;
    return p.lines;
  }

  std::string script_ = "wait 1500ms\npress Enter\nwait 2s\n";
  BoardCells board_{};
};

// The Board as the screen shows it agrees with the player's, but where walkers stand.
void ExpectBoardShown(const Screen& screen, const BoardCells& board) {
  const auto walkers = screen.Walkers();
  for (int r = 4; r < 24; ++r)
    for (int c = 0; c < 10; ++c) {
      const bool walker_here = std::any_of(walkers.begin(), walkers.end(), [&](const SeenWalker& w) {
        return w.row == r && c >= Column(w.left) - 1 && c <= Column(w.right) + 1;
      });
      if (walker_here) continue;
      EXPECT_EQ(screen.Block(c, r), board[r * 10 + c] == kFilled) << "cell " << c << "," << r;
    }
}

TEST(WalkerGames, RowsClearedByPlacedPiecesBringWalkersStandingOnTheStackThatWalkNineStepsASecond) {
  FillResourceTables();
  Player player;
  int cleared = 0;
  for (int piece = 0; piece < 40 && cleared == 0; ++piece) cleared = player.PlaceNext(player.Look());
  ASSERT_GT(cleared, 0) << "the player cleared a row";
  const Screen after = player.Look();
  ExpectBoardShown(after, player.board());
  const std::vector<SeenWalker> walkers = after.Walkers();
  ASSERT_EQ(walkers.size(), static_cast<size_t>(cleared)) << "a walker for each row";
  for (const SeenWalker& w : walkers) {
    const int below = w.row + 1;
    const bool on_stack = below == 24 || after.Block(Column(w.left), below) || after.Block(Column(w.right), below);
    EXPECT_TRUE(on_stack) << "the walker at x " << w.left << " in row " << w.row << " stands on a block";
  }

  // A look at every tick for two seconds, while the piece in play falls far above the
  // walker: a step on each odd tick moves its walking cycle on by one.
  std::string ticks;
  for (int i = 0; i <= 36; ++i) ticks += "wait 1t\ndump t" + std::to_string(i) + "\n";
  const auto run = player.Run(ticks);
  std::optional<std::pair<int, int>> last;
  int steps = 0, moved = 0;
  for (int i = 0; i <= 36; ++i) {
    const std::vector<SeenWalker> seen = Player::Shot(run, "t" + std::to_string(i)).Walkers();
    ASSERT_FALSE(seen.empty()) << "tick " << i;
    // The same walker as before: the one nearest to where it stood.
    const auto nearer = [&](const SeenWalker& a, const SeenWalker& b) {
      return std::abs(a.left - last->first) < std::abs(b.left - last->first);
    };
    const SeenWalker& same = last ? *std::min_element(seen.begin(), seen.end(), nearer) : seen.front();
    const auto now = Player::Shot(run, "t" + std::to_string(i)).PlaceAndFrame(same);
    ASSERT_TRUE(now.has_value()) << "tick " << i << ": a walker's picture";
    if (last) {
      steps += (now->second - last->second) & 7;
      moved += std::abs(now->first - last->first);
    }
    last = now;
  }
  EXPECT_EQ(steps, 18) << "a step on each odd tick, about 9 a second";
  EXPECT_GT(moved, 0);
  EXPECT_LE(moved, 18) << "a pixel a step at most";
}

TEST(WalkerGames, APieceDroppedOnAWalkerCrushesItAndLeavesStains) {
  Player player;
  for (int piece = 0; piece < 60; ++piece) {
    const Screen before = player.Look();
    std::optional<SeenWalker> target;
    for (const SeenWalker& w : before.Walkers())
      if (w.row < 23) target = w;  // above the floor row, where it leaves stains
    player.PlaceNext(before, target);
    if (!target) continue;
    const Screen after = player.Look();
    const auto alive = after.Walkers();
    if (alive.size() == before.Walkers().size()) continue;  // it walked away in time
    ASSERT_EQ(alive.size() + 1, before.Walkers().size()) << "one walker was crushed";
    for (const SeenWalker& w : alive) EXPECT_FALSE(w.row == target->row && std::abs(w.left - target->left) < 9);
    EXPECT_EQ(after.Pixels(kWalkerFeet, 115, 8 * target->row, 204, 8 * target->row + 7), 0)
        << "the walker is gone from the screen";
    const int stains_before = before.Pixels(kStain, target->left - 9, 8 * target->row + 8, target->right + 9,
                                            8 * target->row + 15);
    EXPECT_GT(after.Pixels(kStain, target->left - 9, 8 * target->row + 8, target->right + 9, 8 * target->row + 15),
              stains_before) << "stains on the blocks it stood on";
    return;
  }
  FAIL() << "no piece crushed a walker";
}

}  // namespace
