// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own drawing and score file on a test machine, to say what a run of the real
// program must show and keep: a score file for it to start on, the screens it must draw, and
// the table it left behind.
#pragma once
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

// A record as a failing test prints it: the name and the numbers a table row shows.
inline void PrintTo(const ScoreEntry& e, std::ostream* out) {
  *out << '"' << e.Name.Text() << "\" " << e.Score << ", level " << int{e.Level} << ", " << e.Lines << " lines, "
       << e.CrushedCount << " crushed, " << e.KeyPresses << " keys";
}

namespace krablo_test {

class GameOnTestMachine : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The score file the game's own save writes for these.
  std::vector<uint8_t> ScoreFileFor(const ScoreTable& table, uint8_t start_level = 0, uint8_t start_height = 0,
                                    uint8_t crush_mode = 0, std::string_view name = "");
  // The table of the score file `run` left, as the game's own load reads it.
  ScoreTable TableLeftBy(const HeadlessResult& run);
  // The test machine's frame buffer as it is now.
  static std::vector<uint8_t> ScreenNow();
};

}  // namespace krablo_test
