// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/game_on_test_machine.h"

#include <fstream>

#include "assets/resources.h"
#include "graphics/font.h"
#include "tests/support/memory_view.h"

namespace krablo_test {

void GameOnTestMachine::SetUp() {
  LoadFont(PackedGameFont, GameFont);
  FillResourceTables();
}

void GameOnTestMachine::TearDown() { FreeFont(GameFont); }

std::vector<uint8_t> GameOnTestMachine::ScoreFileFor(const ScoreTable& table, uint8_t start_level,
                                                     uint8_t start_height, uint8_t crush_mode, std::string_view name) {
  SaveScoreFile(start_level, start_height, crush_mode, name, table);
  return ReadFileBytes(files.File("KRABLO.HST"));
}

ScoreTable GameOnTestMachine::TableLeftBy(const HeadlessResult& run) {
  const std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/KRABLO.HST");
  EXPECT_EQ(bytes.size(), kScoreFileBytes) << "the score file the run left";
  std::ofstream(files.File("KRABLO.HST"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  uint8_t level = 0, height = 0, crush = 0;
  NameField name;
  ScoreTable table{};
  LoadScoreFile(level, height, crush, name, table);
  return table;
}

std::vector<uint8_t> GameOnTestMachine::ScreenNow() { return {Screen(), Screen() + 64000}; }

}  // namespace krablo_test
