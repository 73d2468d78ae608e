// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/keyboard_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "platform/cpu.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "sound/sample_player.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Clocks;
using platform::ClocksFromMs;

struct Flags {
  int left, right, turn, drop, quit, frozen, boss, charge;
  bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "left " << f.left << " right " << f.right << " turn " << f.turn << " drop " << f.drop
             << " quit " << f.quit << " frozen " << f.frozen << " boss " << f.boss << " charge " << f.charge;
}

Flags PlayFlags() {
  return {MoveLeft, MoveRight, TurnPiece, DropPiece, QuitRequest, Frozen, BossRequest, FreezeCharge};
}

class PlayKeyboard : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    SaveKeyboardVector();
    InstallKeyboardHandler(&PlayKeyboardHandler);
  }
  void TearDown() override { RestoreKeyboardVector(); }

  static void ClearFlags() {
    MoveLeft = MoveRight = TurnPiece = DropPiece = QuitRequest = Frozen = BossRequest = FreezeCharge = 0;
    KeyPresses = 0;
  }

  // Words: "+Key" presses, "-Key" releases, "Key" presses and releases; 10 ms apart.
  void Keys(const std::string& words) {
    std::istringstream in(words);
    for (std::string word; in >> word;) {
      const bool press = word[0] != '-', release = word[0] != '+';
      const std::string name = word[0] == '+' || word[0] == '-' ? word.substr(1) : word;
      const std::optional<platform::Key> key = platform::KeyFromName(name);
      ASSERT_TRUE(key.has_value()) << name;
      if (press) Act(*key, true);
      if (release) Act(*key, false);
    }
  }
  void Act(platform::Key key, bool press) {
    if (press) machine.keyboard().Press(key, machine.now());
    else machine.keyboard().Release(key, machine.now());
    RunFor(ClocksFromMs(10));
  }
  bool BiosBufferEmpty() const {
    return krablo_test::BiosWord(platform::bda::kKeyBufferHead) ==
           krablo_test::BiosWord(platform::bda::kKeyBufferTail);
  }
};

TEST_F(PlayKeyboard, KeysSetAndClearThePlayFlags) {
  struct Case {
    std::string keys;
    Flags flags;
    uint32_t presses;
  };
  const Case cases[] = {
      {"+Left", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"Left", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"+Keypad4", {1, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"+Left +Right", {0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {"+Left +Right -Right +Right", {0, 1, 0, 0, 0, 0, 0, 0}, 3},
      {"+Right +Left", {0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {"+Up", {0, 0, 1, 0, 0, 0, 0, 0}, 1},
      {"+Enter -Enter", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"+Space", {0, 0, 0, 1, 0, 0, 0, 0}, 1},
      {"+Down -Down", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"Esc", {0, 0, 0, 0, 1, 0, 0, 0}, 0},
      {"Tab", {0, 0, 0, 0, 0, 0, 1, 0}, 0},
      {"Backspace", {0, 0, 0, 0, 0, 1, 0, 1}, 0},
      {"Backspace +Space", {0, 0, 0, 0, 0, 0, 0, 1}, 1},
      {"Backspace +Down", {0, 0, 0, 0, 0, 0, 0, 1}, 1},
      {"Backspace Down +Down", {0, 0, 0, 1, 0, 0, 0, 1}, 2},
      {"LeftCtrl LeftAlt LeftShift RightCtrl A Q P Z CapsLock F1 Keypad5", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    ClearFlags();
    Keys(c.keys);
    EXPECT_EQ(PlayFlags(), c.flags) << c.keys;
    EXPECT_EQ(KeyPresses, c.presses) << c.keys;
    EXPECT_TRUE(BiosBufferEmpty()) << c.keys << ": nothing goes on to the BIOS";
    machine.keyboard().ReleaseAll(machine.now());
    RunFor(ClocksFromMs(50));
  }
}

TEST_F(PlayKeyboard, EveryCodeIsAcknowledgedOnPortB) {
  const uint64_t before = machine.keyboard().acknowledges();
  Keys("A Space Left");  // the grey Left sends E0h before each of its codes
  EXPECT_EQ(machine.keyboard().acknowledges() - before, 8u);
}

TEST_F(PlayKeyboard, OnlyTheFreezeSwitchedOnIsCharged) {
  Keys("Backspace");
  EXPECT_EQ(Frozen, 1);
  EXPECT_EQ(FreezeCharge, 1);
  FreezeCharge = 0;  // the play loop charges it
  Keys("Backspace");
  EXPECT_EQ(Frozen, 0);
  EXPECT_EQ(FreezeCharge, 0);
  Keys("Backspace");
  EXPECT_EQ(FreezeCharge, 1);
}

TEST_F(PlayKeyboard, AHeldKeyRepeatsItsMoveAfterEachSuccessfulOne) {
  Keys("+Right");
  EXPECT_EQ(MoveRight, 1);
  MoveRight = 0;  // the play loop moved the piece
  RunFor(ClocksFromMs(400));
  EXPECT_EQ(MoveRight, 0) << "before the keyboard's repeat delay";
  RunFor(ClocksFromMs(100));
  EXPECT_EQ(MoveRight, 1) << "the first repeat";
  MoveRight = 0;
  RunFor(ClocksFromMs(100));
  EXPECT_EQ(MoveRight, 1) << "the next repeat";
  EXPECT_EQ(KeyPresses, 3u);
}

TEST_F(PlayKeyboard, TheGraveAccentTogglesTheSound) {
  const uint8_t before = SoundOn;
  Keys("Grave");
  EXPECT_EQ(SoundOn, !before);
  Keys("Grave");
  EXPECT_EQ(SoundOn, before);
}

TEST_F(PlayKeyboard, TheBiosKeyboardComesBackWithTheSavedVector) {
  EXPECT_TRUE(KeyboardVectorChanged());
  RestoreKeyboardVector();
  EXPECT_FALSE(KeyboardVectorChanged());
  EXPECT_EQ(platform::GetVector(9), &platform::BiosKeyboardInterrupt);
  Keys("A");
  EXPECT_FALSE(BiosBufferEmpty());
  EXPECT_EQ(PlayFlags(), (Flags{0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
