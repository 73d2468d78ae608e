// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_typing.h"

#include <gtest/gtest.h>

#include "platform/host/typed_text.h"

namespace platform {
namespace {

TEST(TypedTextTest, CzechLettersHaveTheirKamenickyCodes) {
  const struct {
    char32_t letter;
    uint8_t code;
  } cases[] = {
      {U'á', 0xA0}, {U'č', 0x87}, {U'ď', 0x83}, {U'é', 0x82}, {U'ě', 0x88}, {U'í', 0xA1},
      {U'ň', 0xA4}, {U'ó', 0xA2}, {U'ř', 0xA9}, {U'š', 0xA8}, {U'ť', 0x9F}, {U'ú', 0xA3},
      {U'ů', 0x96}, {U'ý', 0x98}, {U'ž', 0x91}, {U'Á', 0x8F}, {U'Č', 0x80}, {U'Ď', 0x85},
      {U'É', 0x90}, {U'Ě', 0x89}, {U'Í', 0x8B}, {U'Ň', 0xA5}, {U'Ó', 0x95}, {U'Ř', 0x9E},
      {U'Š', 0x9B}, {U'Ť', 0x86}, {U'Ú', 0x97}, {U'Ů', 0xA6}, {U'Ý', 0x9D}, {U'Ž', 0x92},
  };
  for (const auto& c : cases) EXPECT_EQ(DosCharacter(c.letter), c.code) << static_cast<int>(c.letter);
}

TEST(TypedTextTest, PrintableAsciiStaysAndTheRestIsLeftOut) {
  EXPECT_EQ(DosCharacter(U' '), 0x20);
  EXPECT_EQ(DosCharacter(U'~'), 0x7E);
  EXPECT_EQ(DosCharacter(U'D'), 'D');
  for (char32_t c : {U'\0', U'\t', U'\r', U'\x7F', U'€', U'ß', U'ł', U'\U0001F600'}) {
    EXPECT_FALSE(DosCharacter(c).has_value()) << static_cast<int>(c);
  }
}

TEST(TypedTextTest, Utf8IsDecodedAndBrokenSequencesSkipped) {
  EXPECT_EQ(DecodeUtf8("Dvořák"), U"Dvořák");
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80"), U"€\U0001F600");
  EXPECT_EQ(DecodeUtf8("a\x80" "b\xC5"), U"ab");     // a stray continuation, a cut-off lead
  EXPECT_EQ(DecodeUtf8("\xC5z\xFFy"), U"zy");        // a lead without its continuation
}

TEST(KeyTypingTest, TypingKeysAreTheMainBlockOnes) {
  for (Key key : {0x02, 0x0D, 0x10, 0x1B, 0x1E, 0x29, 0x2B, 0x35, 0x39, 0x56}) {
    EXPECT_TRUE(IsTypingKey(static_cast<Key>(key))) << std::hex << key;
  }
  for (Key key : {0x01, 0x0E, 0x0F, 0x1C, 0x1D, 0x2A, 0x37, 0x3B, 0x47, 0x4A, 0x53, 0xE048, 0xE035}) {
    EXPECT_FALSE(IsTypingKey(static_cast<Key>(key))) << std::hex << key;
  }
}

constexpr ShiftState kPlain{};
constexpr ShiftState kShift{true, false, false};
constexpr ShiftState kCaps{false, true, false};
constexpr ShiftState kCapsShift{true, true, false};
constexpr ShiftState kCtrlOrAlt{false, false, true};

TEST(KeyTypingTest, WhatTheUsLayoutTypesGoesAsTheKeyItself) {
  const struct {
    Key key;
    std::u32string text;
    ShiftState state;
  } cases[] = {
      {0x1E, U"a", kPlain},  {0x1E, U"A", kShift}, {0x1E, U"A", kCaps},
      {0x1E, U"a", kCapsShift}, {0x03, U"2", kPlain}, {0x03, U"@", kShift},
      {0x03, U"@", kCapsShift}, {0x39, U" ", kPlain}, {0x2D, U"x", kCtrlOrAlt},
      {0x2E, U"", kCtrlOrAlt},  // Ctrl+C types no text; the BIOS makes its keystroke
  };
  for (const auto& c : cases) {
    const KeyPressPlan plan = PlanTypingKey(c.key, c.text, c.state);
    EXPECT_TRUE(plan.send_key) << std::hex << c.key;
    EXPECT_TRUE(plan.keystrokes.empty()) << std::hex << c.key;
  }
}

TEST(KeyTypingTest, OtherLayoutsTypeInsteadOfTheKey) {
  const struct {
    Key key;
    std::u32string text;
    ShiftState state;
    std::vector<uint16_t> keystrokes;
    const char* what;
  } cases[] = {
      {0x03, U"ě", kPlain, {0x0388}, "Czech e caron on the 2 key"},
      {0x03, U"2", kShift, {0x0332}, "Czech digits need Shift"},
      {0x13, U"Ř", kCaps, {0x139E}, "a Czech capital"},
      {0x1E, U"a", kCaps, {0x1E61}, "the desktop's Caps Lock is what counts"},
      {0x15, U"z", kPlain, {0x157A}, "German Z where the US Y is"},
      {0x2F, U"@", kCtrlOrAlt, {0x2F40}, "AltGr"},
      {0x56, U"\\", kPlain, {0x565C}, "the ISO key has no US character"},
      {0x12, U"€", kCtrlOrAlt, {}, "a character the code page lacks types nothing"},
      {0x12, U"éx", kPlain, {0x1282, 0x1278}, "a composed pair"},
  };
  for (const auto& c : cases) {
    const KeyPressPlan plan = PlanTypingKey(c.key, c.text, c.state);
    EXPECT_FALSE(plan.send_key) << c.what;
    EXPECT_EQ(plan.keystrokes, c.keystrokes) << c.what;
  }
}

TEST(KeyTypingTest, ADeadKeyTypesNothing) {
  const KeyPressPlan plan = PlanTypingKey(0x0D, U"", kPlain);
  EXPECT_FALSE(plan.send_key);
  EXPECT_TRUE(plan.keystrokes.empty());
}

TEST(KeyTypingTest, TextWithoutItsKeyCarriesNoScanCode) {
  EXPECT_EQ(Keystrokes(U"Dvořák", 0),
            (std::vector<uint16_t>{'D', 'v', 'o', 0xA9, 0xA0, 'k'}));
}

}  // namespace
}  // namespace platform
