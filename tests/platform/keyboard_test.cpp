// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/keys.h"

namespace platform {
namespace {

Key K(std::string_view name) { return KeyFromName(name).value(); }

TEST(KeysTest, NamesGiveTheirScanCodes) {
  const struct {
    std::string_view name;
    Key key;
  } cases[] = {
      {"Esc", 0x01},           {"1", 0x02},           {"0", 0x0B},
      {"Backspace", 0x0E},     {"Tab", 0x0F},         {"Q", 0x10},
      {"Enter", 0x1C},         {"A", 0x1E},           {"Grave", 0x29},
      {"LeftShift", 0x2A},     {"Backslash", 0x2B},   {"Slash", 0x35},
      {"RightShift", 0x36},    {"Space", 0x39},       {"F1", 0x3B},
      {"F10", 0x44},           {"F11", 0x57},         {"F12", 0x58},
      {"Keypad8", 0x48},       {"Keypad4", 0x4B},     {"Keypad0", 0x52},
      {"Up", 0xE048},          {"Left", 0xE04B},      {"Right", 0xE04D},
      {"Down", 0xE050},        {"KeypadEnter", 0xE01C}, {"KeypadDivide", 0xE035},
      {"RightCtrl", 0xE01D},   {"RightAlt", 0xE038},  {"Delete", 0xE053},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
}

TEST(KeysTest, UnknownAndMiscasedNamesAreRejected) {
  for (std::string_view name : {"", "esc", "ESC", "left", "F13", "Keypad", "AA", "a"}) {
    EXPECT_FALSE(KeyFromName(name).has_value()) << name;
  }
}

TEST(KeysTest, EveryListedNameIsKnownAndNamesOneKey) {
  std::set<Key> keys;
  for (std::string_view name : KeyNames()) {
    const std::optional<Key> key = KeyFromName(name);
    ASSERT_TRUE(key.has_value()) << name;
    EXPECT_TRUE(keys.insert(*key).second) << name << " shares its key";
  }
  EXPECT_EQ(keys.size(), 100u);  // the 83 XT keys, the 102nd key, F11, F12 and 14 grey keys
}

TEST(KeysTest, EveryPrintableCharacterCanBeTyped) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    const std::optional<KeyStroke> stroke = KeyForCharacter(static_cast<char>(c));
    ASSERT_TRUE(stroke.has_value()) << c;
    EXPECT_EQ(KeyCharacter(stroke->key, stroke->shift), c);
  }
}

TEST(KeysTest, CharactersOnAUsLayout) {
  const struct {
    char c;
    Key key;
    bool shift;
  } cases[] = {
      {'a', 0x1E, false}, {'A', 0x1E, true},  {'1', 0x02, false}, {'!', 0x02, true},
      {'@', 0x03, true},  {'~', 0x29, true},  {'`', 0x29, false}, {'|', 0x2B, true},
      {'"', 0x28, true},  {'?', 0x35, true},  {' ', 0x39, false}, {'\n', 0x1C, false},
      {'\t', 0x0F, false}, {'\b', 0x0E, false},
  };
  for (const auto& c : cases) {
    const std::optional<KeyStroke> stroke = KeyForCharacter(c.c);
    ASSERT_TRUE(stroke.has_value()) << c.c;
    EXPECT_EQ(stroke->key, c.key) << c.c;
    EXPECT_EQ(stroke->shift, c.shift) << c.c;
  }
  EXPECT_FALSE(KeyForCharacter('\x7F').has_value());
  EXPECT_FALSE(KeyForCharacter('\x01').has_value());
}

// A processor that takes every IRQ 1 at once and reads port 60h, unless told not to.
class KeyboardTest : public ::testing::Test {
 protected:
  struct Arrival {
    Clocks when;
    uint8_t byte;
    bool operator==(const Arrival&) const = default;
  };

  void RunUntil(Clocks end) {
    while (scheduler.NextTime() && *scheduler.NextTime() <= end) {
      now = *scheduler.NextTime();
      scheduler.RunOneDue(now);
      if (irq && read_on_irq) {
        irq = false;
        arrivals.push_back({now, keyboard.ReadData(now)});
      }
    }
    now = end;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    for (const Arrival& a : arrivals) bytes.push_back(a.byte);
    return bytes;
  }
  std::vector<Clocks> TimesOf(uint8_t byte) const {
    std::vector<Clocks> times;
    for (const Arrival& a : arrivals) {
      if (a.byte == byte) times.push_back(a.when);
    }
    return times;
  }

  Scheduler scheduler;
  bool irq = false;
  int irqs = 0;
  bool read_on_irq = true;
  Keyboard keyboard{scheduler, [this] {
                      irq = true;
                      ++irqs;
                    }};
  Clocks now = 0;
  std::vector<Arrival> arrivals;
};

constexpr Clocks Ms(uint64_t ms) { return ClocksFromMs(ms); }

TEST_F(KeyboardTest, MakeAndBreakCodesCarryThePrefixOfGreyKeys) {
  const struct {
    std::string_view name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Esc", {0x01, 0x81}},
      {"Keypad4", {0x4B, 0xCB}},
      {"Left", {0xE0, 0x4B, 0xE0, 0xCB}},
      {"KeypadEnter", {0xE0, 0x1C, 0xE0, 0x9C}},
      {"RightAlt", {0xE0, 0x38, 0xE0, 0xB8}},
  };
  for (const auto& c : cases) {
    arrivals.clear();
    keyboard.Press(K(c.name), now);
    EXPECT_TRUE(keyboard.Held(K(c.name)));
    RunUntil(now + Ms(10));
    keyboard.Release(K(c.name), now);
    EXPECT_FALSE(keyboard.Held(K(c.name)));
    RunUntil(now + Ms(10));
    EXPECT_EQ(Bytes(), c.bytes) << c.name;
  }
}

TEST_F(KeyboardTest, BytesFollowEachOtherAByteTimeApart) {
  keyboard.Press(K("Left"), Ms(5));
  keyboard.Press(K("A"), Ms(5));
  RunUntil(Ms(50));
  const std::vector<Arrival> expected = {{Ms(5), 0xE0},
                                         {Ms(5) + Keyboard::kByteTime, 0x4B},
                                         {Ms(5) + 2 * Keyboard::kByteTime, 0x1E}};
  EXPECT_EQ(arrivals, expected);
}

TEST_F(KeyboardTest, NextByteWaitsUntilTheBufferIsRead) {
  read_on_irq = false;
  keyboard.Press(K("A"), 0);
  keyboard.Press(K("B"), 0);
  RunUntil(Ms(20));
  EXPECT_EQ(irqs, 1);
  EXPECT_EQ(keyboard.ReadData(now), 0x1E);
  EXPECT_EQ(keyboard.ReadData(now), 0x1E);  // empty: the last byte again
  EXPECT_EQ(irqs, 1);
  RunUntil(Ms(20));  // long past a byte time, so it follows at once
  EXPECT_EQ(irqs, 2);
  EXPECT_EQ(keyboard.ReadData(now), 0x30);
  // An acknowledge on port 61h does not free the buffer on this controller.
  keyboard.Press(K("C"), now);
  keyboard.Press(K("D"), now);
  RunUntil(Ms(40));
  keyboard.PortB(0x80, now);
  keyboard.PortB(0x00, now);
  RunUntil(Ms(60));
  EXPECT_EQ(irqs, 3);
}

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTheDelayAtTheRepeatRate) {
  keyboard.Press(K("Left"), 0);
  RunUntil(Ms(850));
  EXPECT_EQ(TimesOf(0xE0), (std::vector<Clocks>{0, Ms(500), Ms(600), Ms(700), Ms(800)}));
  const Clocks second = Keyboard::kByteTime;
  EXPECT_EQ(TimesOf(0x4B), (std::vector<Clocks>{second, Ms(500) + second, Ms(600) + second,
                                                Ms(700) + second, Ms(800) + second}));
  keyboard.Release(K("Left"), now);
  RunUntil(Ms(2000));
  EXPECT_EQ(TimesOf(0x4B).size(), 5u);
  EXPECT_EQ(TimesOf(0xCB).size(), 1u);
}

TEST_F(KeyboardTest, OnlyTheLastPressedKeyRepeats) {
  keyboard.Press(K("A"), 0);
  RunUntil(Ms(200));
  keyboard.Press(K("B"), now);
  RunUntil(Ms(300));
  keyboard.Press(K("B"), now);  // already down: nothing, and its repeat keeps its time
  RunUntil(Ms(850));
  EXPECT_EQ(TimesOf(0x1E), std::vector<Clocks>{0});
  EXPECT_EQ(TimesOf(0x30), (std::vector<Clocks>{Ms(200), Ms(700), Ms(800)}));
  keyboard.Release(K("A"), now);  // not the repeating key: B goes on
  RunUntil(Ms(950));
  EXPECT_EQ(TimesOf(0x30).size(), 4u);
  keyboard.Release(K("B"), now);
  RunUntil(Ms(2000));
  EXPECT_EQ(TimesOf(0x30).size(), 4u);
  EXPECT_FALSE(keyboard.Held(K("A")) || keyboard.Held(K("B")));
}

TEST_F(KeyboardTest, ReleaseAllBreaksEveryHeldKeyInKeyOrder) {
  keyboard.Press(K("Left"), 0);
  keyboard.Press(K("LeftShift"), 0);
  keyboard.Press(K("A"), 0);
  RunUntil(Ms(100));
  arrivals.clear();
  keyboard.ReleaseAll(now);
  RunUntil(Ms(2000));
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x9E, 0xAA, 0xE0, 0xCB}));
  EXPECT_FALSE(keyboard.Held(K("Left")) || keyboard.Held(K("LeftShift")) || keyboard.Held(K("A")));
}

TEST_F(KeyboardTest, CodesBeyondTheKeyboardsBufferAreLost) {
  read_on_irq = false;
  const std::string_view letters = "QWERTYUIOPASDFGHJKLZ";  // 20 keys
  for (char c : letters) keyboard.Press(K(std::string_view(&c, 1)), 0);
  keyboard.Press(K("Left"), 0);  // no room for both of its bytes
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 30; ++i) {
    RunUntil(now + Ms(2));
    bytes.push_back(keyboard.ReadData(now));
  }
  std::vector<uint8_t> expected;
  for (size_t i = 0; i < Keyboard::kQueueBytes; ++i) {
    expected.push_back(static_cast<uint8_t>(K(letters.substr(i, 1))));
  }
  expected.resize(bytes.size(), expected.back());  // then the last byte again and again
  EXPECT_EQ(irqs, 16);
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace platform
