// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games run in-process on a machine as start-up leaves it, with key presses and looks
// at the game at chosen machine times after each game begins, and a look at every line of the
// machine's trace as it comes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/random.h"
#include "graphics/font.h"
#include "play/keyboard_handler.h"
#include "play/play_loop.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace krablo_test {

class GameTest : public MachineTest {
 protected:
  explicit GameTest(platform::MachineConfig config = {}) : MachineTest(std::move(config)) {}
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
    SaveKeyboardVector();
    machine.SetTrace([this](std::string_view line) {
      for (const auto& look : trace_looks_) look(line.substr(line.find(' ') + 1));
    });
    // The delay is left uncalibrated, so that walkers fall at once and the times after a game
    // begins are those of the play and not of the falls.
    StartSampleService();
  }
  void TearDown() override {
    trace_looks_.clear();  // they may look at what the test body held
    FreeFont(GameFont);
  }

  // The next game starts now, with the generator seeded as start-up seeds it from the time
  // of day, and the play flags as a game finds them when no key is held. It is played without
  // sound unless the test switches it on afterwards, so that the times after a game begins
  // are those of the play alone and not of its sounds.
  void NewGame(uint32_t bios_ticks) {
    SoundOn = 0;
    SetBiosWord(platform::bda::kTickCount, static_cast<uint16_t>(bios_ticks));
    SetBiosWord(platform::bda::kTickCount + 2, static_cast<uint16_t>(bios_ticks >> 16));
    Randomize();
    MoveLeft = MoveRight = TurnPiece = DropPiece = QuitRequest = Frozen = BossRequest = FreezeCharge = 0;
    GravityCount = 0;
    start_ = machine.now();
    actions_planned_ = actions_done_ = 0;
    trace_looks_.clear();
  }
  // `action` runs `after_start` of machine time after the game began.
  void At(platform::Clocks after_start, std::function<void()> action) {
    ++actions_planned_;
    machine.scheduler().At(start_ + after_start, [this, action](platform::Clocks) {
      ++actions_done_;
      action();
    });
  }
  // "+Key" presses, "-Key" releases, "Key" presses and releases 10 ms later.
  void Keys(uint64_t ms, const std::string& word) {
    const bool press = word[0] != '-', release = word[0] != '+';
    const std::optional<platform::Key> key =
        platform::KeyFromName(word[0] == '+' || word[0] == '-' ? word.substr(1) : word);
    ASSERT_TRUE(key.has_value()) << word;
    const platform::Clocks when = platform::ClocksFromMs(ms);
    if (press) At(when, [this, k = *key] { machine.keyboard().Press(k, machine.now()); });
    if (release) At(when + platform::ClocksFromMs(10), [this, k = *key] { machine.keyboard().Release(k, machine.now()); });
  }
  // Every trace event of this game from now on, without its time.
  void OnTrace(std::function<void(std::string_view event)> look) { trace_looks_.push_back(std::move(look)); }
  // The game's end hands the keyboard back first and then fills the Board and crushes the
  // walkers: `look` sees the game as it left them.
  void AtGameEnd(std::function<void()> look) {
    OnTrace([look = std::move(look)](std::string_view event) {
      if (event == "vector 9 bios") look();
    });
  }
  // A game that does not end as it should is ended by Esc after a minute.
  void Play() {
    const auto esc = *platform::KeyFromName("Esc");
    const auto safety = machine.scheduler().At(
        start_ + 60 * platform::kPitHz, [this, esc](platform::Clocks) { machine.keyboard().Press(esc, machine.now()); });
    InstallGameTick();
    PlayGame();
    RemoveGameTick();
    machine.scheduler().Cancel(safety);
    RunFor(platform::ClocksFromMs(20));  // the release of the key that ended the game
    EXPECT_EQ(actions_done_, actions_planned_) << "the game ended before all its keys and looks";
  }

  platform::Clocks start_ = 0;  // when the game began, from where At and Keys count

 private:
  int actions_planned_ = 0, actions_done_ = 0;
  std::vector<std::function<void(std::string_view)>> trace_looks_;
};

}  // namespace krablo_test
