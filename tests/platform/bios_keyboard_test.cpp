// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

constexpr Clocks Ms(uint64_t ms) { return ClocksFromMs(ms); }

class BiosKeyboardTest : public krablo_test::MachineTest {
 protected:
  void Press(std::string_view name) { Act(name, true); }
  void Release(std::string_view name) { Act(name, false); }
  // Words: "+Key" presses, "-Key" releases, "Key" presses and releases.
  void Type(const std::string& keys) {
    std::istringstream words(keys);
    std::string word;
    while (words >> word) {
      if (word[0] == '+') {
        Press(word.substr(1));
      } else if (word[0] == '-') {
        Release(word.substr(1));
      } else {
        Press(word);
        Release(word);
      }
    }
  }

  uint16_t Read(uint8_t function = 0x00) {
    Registers regs;
    regs.set_ah(function);
    Interrupt(0x16, regs);
    return regs.ax;
  }
  std::optional<uint16_t> Peek(uint8_t function = 0x01) {
    Registers regs;
    regs.set_ah(function);
    Interrupt(0x16, regs);
    if (regs.zero()) return std::nullopt;
    return regs.ax;
  }
  std::vector<uint16_t> ReadAll(uint8_t function = 0x00) {
    std::vector<uint16_t> words;
    while (Peek()) words.push_back(Read(function));
    return words;
  }

 private:
  void Act(std::string_view name, bool press) {
    const std::optional<Key> key = KeyFromName(name);
    ASSERT_TRUE(key.has_value()) << name;
    if (press) {
      machine.keyboard().Press(*key, machine.now());
    } else {
      machine.keyboard().Release(*key, machine.now());
    }
    RunFor(Ms(10));
  }
};

TEST_F(BiosKeyboardTest, KeystrokesOnAUsLayout) {
  const struct {
    std::string keys;
    std::vector<uint16_t> words;
  } cases[] = {
      {"A Z", {0x1E61, 0x2C7A}},
      {"+LeftShift A -LeftShift A", {0x1E41, 0x1E61}},
      {"+RightShift Q -RightShift", {0x1051}},
      {"CapsLock A 1 +LeftShift A -LeftShift CapsLock A", {0x1E41, 0x0231, 0x1E61, 0x1E61}},
      {"1 0 +LeftShift 1 2 Slash Grave Apostrophe -LeftShift",
       {0x0231, 0x0B30, 0x0221, 0x0340, 0x353F, 0x297E, 0x2822}},
      {"Grave Minus Equals LeftBracket Backslash Semicolon Comma Period",
       {0x2960, 0x0C2D, 0x0D3D, 0x1A5B, 0x2B5C, 0x273B, 0x332C, 0x342E}},
      {"Enter Esc Backspace Tab Space", {0x1C0D, 0x011B, 0x0E08, 0x0F09, 0x3920}},
      {"+LeftShift Tab -LeftShift", {0x0F00}},
      {"+LeftCtrl C LeftBracket Enter Backspace -LeftCtrl", {0x2E03, 0x1A1B, 0x1C0A, 0x0E7F}},
      {"+LeftCtrl +RightCtrl -LeftCtrl C -RightCtrl C", {0x2E03, 0x2E63}},
      {"+LeftAlt X 1 -LeftAlt +RightAlt Q -RightAlt", {0x2D00, 0x7800, 0x1000}},
      {"F1 F10 F11 F12", {0x3B00, 0x4400, 0x8500, 0x8600}},
      {"+LeftShift F1 -LeftShift +LeftCtrl F1 -LeftCtrl +LeftAlt F1 F12 -LeftAlt",
       {0x5400, 0x5E00, 0x6800, 0x8C00}},
      // The game reads an arrow as 0 and its scan code, grey or keypad alike.
      {"Left Right Up Down", {0x4B00, 0x4D00, 0x4800, 0x5000}},
      {"Keypad4 Keypad6 Keypad8 Keypad2", {0x4B00, 0x4D00, 0x4800, 0x5000}},
      {"NumLock Keypad4 Left +LeftShift Keypad4 -LeftShift NumLock Keypad4",
       {0x4B34, 0x4B00, 0x4B00, 0x4B00}},
      {"KeypadEnter KeypadDivide KeypadMinus KeypadPlus KeypadMultiply",
       {0x1C0D, 0x352F, 0x4A2D, 0x4E2B, 0x372A}},
      {"LeftShift LeftCtrl LeftAlt ScrollLock ScrollLock", {}},
  };
  for (const auto& c : cases) {
    Type(c.keys);
    EXPECT_EQ(ReadAll(), c.words) << c.keys;
  }
}

TEST_F(BiosKeyboardTest, EnhancedFunctionsShowTheGreyKeys) {
  Type("Left Keypad4 KeypadEnter KeypadDivide +LeftCtrl Right -LeftCtrl");
  EXPECT_EQ(ReadAll(0x10), (std::vector<uint16_t>{0x4BE0, 0x4B00, 0xE00D, 0xE02F, 0x74E0}));
  Type("Up");
  EXPECT_EQ(Peek(0x11), 0x48E0);
  EXPECT_EQ(Peek(0x01), 0x4800);
}

TEST_F(BiosKeyboardTest, StatusLeavesTheKeystrokeAndReadTakesIt) {
  EXPECT_EQ(Peek(), std::nullopt);
  Type("A");
  EXPECT_EQ(Peek(), 0x1E61);
  EXPECT_EQ(Peek(), 0x1E61);
  EXPECT_EQ(Read(), 0x1E61);
  EXPECT_EQ(Peek(), std::nullopt);
}

TEST_F(BiosKeyboardTest, WrittenKeystrokesAreReadAsTyped) {
  const auto write = [](uint16_t word) {
    Registers regs;
    regs.set_ah(0x05);
    regs.cx = word;
    Interrupt(0x16, regs);
    return regs.al();
  };
  EXPECT_EQ(write(0x00A0), 0);  // a character with no key of its own
  EXPECT_EQ(write(0x00E0), 0);  // E0h typed as a character stays one
  Type("Left");
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x00A0, 0x00E0, 0x4B00}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(write(0x1E61), 0);
  EXPECT_EQ(write(0x1E61), 1);  // full
}

TEST_F(BiosKeyboardTest, ReadWaitsForTheNextKey) {
  machine.scheduler().At(Ms(300), [this](Clocks when) {
    machine.keyboard().Press(KeyFromName("B").value(), when);
  });
  EXPECT_EQ(Read(), 0x3062);
  EXPECT_GE(machine.now(), Ms(300));
  EXPECT_LT(machine.now(), Ms(310));
}

TEST_F(BiosKeyboardTest, FullBufferLosesFurtherKeysAndWrapsAround) {
  Type("Q W E R T Y U I O P A S D F G H J");  // 17 keys; the buffer holds 15
  const std::vector<uint16_t> first = ReadAll();
  ASSERT_EQ(first.size(), 15u);
  EXPECT_EQ(first.front(), 0x1071);
  EXPECT_EQ(first.back(), 0x2267);  // G; H and J were lost
  Type("Z X C");
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x2C7A, 0x2D78, 0x2E63}));
  for (uint16_t offset : {bda::kKeyBufferHead, bda::kKeyBufferTail}) {
    const uint16_t value = krablo_test::BiosWord(offset);
    EXPECT_TRUE(value >= bda::kKeyBuffer && value < bda::kKeyBufferEnd && value % 2 == 0);
  }
}

TEST_F(BiosKeyboardTest, HeldKeysRepeatButLocksToggleOncePerPress) {
  Press("A");
  RunFor(Ms(940));  // repeats at 500, 600, ... 900 ms
  Release("A");
  EXPECT_EQ(ReadAll(), std::vector<uint16_t>(6, 0x1E61));
  Press("CapsLock");
  RunFor(Ms(540));  // one repeat, at 500 ms
  Release("CapsLock");
  Type("A");
  EXPECT_EQ(ReadAll(), std::vector<uint16_t>{0x1E41});
}

TEST_F(BiosKeyboardTest, ShiftStatesAreKeptInTheFlagBytes) {
  Press("LeftShift");
  Press("RightCtrl");
  Press("LeftAlt");
  EXPECT_EQ(krablo_test::BiosByte(bda::kKeyboardFlags), 0x02 | 0x04 | 0x08);
  Release("LeftShift");
  Release("RightCtrl");
  Release("LeftAlt");
  Type("NumLock CapsLock");
  EXPECT_EQ(krablo_test::BiosByte(bda::kKeyboardFlags), 0x20 | 0x40);
}

}  // namespace
}  // namespace platform
