// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/scancode_map.h"

#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

// USB HID usages of the keys, as SDL's scancodes number them.
TEST(ScancodeMapTest, KeysSitWhereAPcHasThem) {
  const struct {
    int usage;
    Key key;
    const char* what;
  } cases[] = {
      {4, 0x1E, "A"},           {20, 0x10, "Q"},          {26, 0x11, "W"},
      {28, 0x15, "Y"},          {29, 0x2C, "Z"},          {30, 0x02, "1"},
      {39, 0x0B, "0"},          {40, 0x1C, "Enter"},      {41, 0x01, "Esc"},
      {42, 0x0E, "Backspace"},  {43, 0x0F, "Tab"},        {44, 0x39, "Space"},
      {45, 0x0C, "Minus"},      {51, 0x27, "Semicolon"},  {53, 0x29, "Grave"},
      {56, 0x35, "Slash"},      {57, 0x3A, "CapsLock"},   {58, 0x3B, "F1"},
      {67, 0x44, "F10"},        {68, 0x57, "F11"},        {69, 0x58, "F12"},
      {83, 0x45, "NumLock"},    {85, 0x37, "Keypad *"},   {86, 0x4A, "Keypad -"},
      {87, 0x4E, "Keypad +"},   {89, 0x4F, "Keypad 1"},   {96, 0x48, "Keypad 8"},
      {98, 0x52, "Keypad 0"},   {99, 0x53, "Keypad ."},   {100, 0x56, "ISO key"},
      {224, 0x1D, "LeftCtrl"},  {225, 0x2A, "LeftShift"}, {226, 0x38, "LeftAlt"},
      {229, 0x36, "RightShift"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyAtUsage(c.usage), c.key) << c.what;
}

TEST(ScancodeMapTest, GreyKeysCarryTheE0Prefix) {
  const struct {
    int usage;
    Key key;
    const char* what;
  } cases[] = {
      {73, 0xE052, "Insert"},      {74, 0xE047, "Home"},     {75, 0xE049, "PageUp"},
      {76, 0xE053, "Delete"},      {77, 0xE04F, "End"},      {78, 0xE051, "PageDown"},
      {79, 0xE04D, "Right"},       {80, 0xE04B, "Left"},     {81, 0xE050, "Down"},
      {82, 0xE048, "Up"},          {84, 0xE035, "Keypad /"}, {88, 0xE01C, "KeypadEnter"},
      {228, 0xE01D, "RightCtrl"},  {230, 0xE038, "RightAlt"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyAtUsage(c.usage), c.key) << c.what;
}

TEST(ScancodeMapTest, KeysAPcLackedMapToNothing) {
  for (int usage : {-1, 0, 3, 70, 72, 101, 227, 231, 232, 512}) {
    EXPECT_FALSE(KeyAtUsage(usage).has_value()) << usage;
  }
}

// Every key the game's scripts can name is on the desktop's keyboard, and no two desktop keys
// share a PC key but the two that stand left of Enter on US and ISO boards.
TEST(ScancodeMapTest, EveryNamedKeyIsReachableFromOneDesktopKey) {
  std::map<Key, int> usages;
  for (int usage = 0; usage < 256; ++usage) {
    if (const std::optional<Key> key = KeyAtUsage(usage)) ++usages[*key];
  }
  for (std::string_view name : KeyNames()) {
    const Key key = KeyFromName(name).value();
    ASSERT_TRUE(usages.count(key)) << name;
    EXPECT_EQ(usages[key], key == 0x2B ? 2 : 1) << name;
  }
}

}  // namespace
}  // namespace platform
