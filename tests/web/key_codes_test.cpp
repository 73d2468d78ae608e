// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/key_codes.h"

#include <gtest/gtest.h>

#include "platform/host/scancode_map.h"

namespace platform::web {
namespace {

std::optional<Key> KeyOf(std::string_view code) {
  const std::optional<int> usage = UsageOfCode(code);
  return usage ? KeyAtUsage(*usage) : std::nullopt;
}

TEST(KeyCodesTest, ThePageKeysReachTheScanCodesOfTheSamePlaces) {
  constexpr Key kGrey = kExtendedKey;
  const struct {
    const char* code;
    Key key;
  } cases[] = {
      {"KeyA", 0x1E},          {"KeyZ", 0x2C},         {"KeyQ", 0x10},       {"Digit1", 0x02},
      {"Digit0", 0x0B},        {"Enter", 0x1C},        {"Escape", 0x01},     {"Backspace", 0x0E},
      {"Tab", 0x0F},           {"Space", 0x39},        {"Backquote", 0x29},  {"Slash", 0x35},
      {"ArrowLeft", kGrey | 0x4B}, {"ArrowRight", kGrey | 0x4D}, {"ArrowUp", kGrey | 0x48},
      {"ArrowDown", kGrey | 0x50}, {"NumpadEnter", kGrey | 0x1C}, {"NumpadDivide", kGrey | 0x35},
      {"Numpad7", 0x47},       {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"IntlHash", 0x2B},
      {"F1", 0x3B},            {"F12", 0x58},          {"ShiftLeft", 0x2A},  {"ShiftRight", 0x36},
      {"ControlRight", kGrey | 0x1D}, {"AltRight", kGrey | 0x38}, {"CapsLock", 0x3A},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(c.code), c.key) << c.code;
}

TEST(KeyCodesTest, KeysAPcLackedAndUnknownNamesReachNothing) {
  for (const char* code : {"MetaLeft", "ContextMenu", "F13", "AudioVolumeUp", "", "keya", "KeyA "}) {
    EXPECT_EQ(UsageOfCode(code), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace platform::web
