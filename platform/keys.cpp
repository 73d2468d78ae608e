// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keys.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// In scan-code order, row by row of the keyboard.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06},
    {"6", 0x07}, {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"Minus", 0x0C},
    {"Equals", 0x0D}, {"Backspace", 0x0E},
    {"Tab", 0x0F}, {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13}, {"T", 0x14},
    {"Y", 0x15}, {"U", 0x16}, {"I", 0x17}, {"O", 0x18}, {"P", 0x19}, {"LeftBracket", 0x1A},
    {"RightBracket", 0x1B}, {"Enter", 0x1C},
    {"LeftCtrl", 0x1D}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"Semicolon", 0x27},
    {"Apostrophe", 0x28}, {"Grave", 0x29},
    {"LeftShift", 0x2A}, {"Backslash", 0x2B}, {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E},
    {"V", 0x2F}, {"B", 0x30}, {"N", 0x31}, {"M", 0x32}, {"Comma", 0x33}, {"Period", 0x34},
    {"Slash", 0x35}, {"RightShift", 0x36},
    {"KeypadMultiply", 0x37}, {"LeftAlt", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40},
    {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"NumLock", 0x45}, {"ScrollLock", 0x46}, {"Keypad7", 0x47}, {"Keypad8", 0x48},
    {"Keypad9", 0x49}, {"KeypadMinus", 0x4A}, {"Keypad4", 0x4B}, {"Keypad5", 0x4C},
    {"Keypad6", 0x4D}, {"KeypadPlus", 0x4E}, {"Keypad1", 0x4F}, {"Keypad2", 0x50},
    {"Keypad3", 0x51}, {"Keypad0", 0x52}, {"KeypadPeriod", 0x53},
    {"Key102", 0x56}, {"F11", 0x57}, {"F12", 0x58},
    {"KeypadEnter", GreyKey(0x1C)}, {"RightCtrl", GreyKey(0x1D)}, {"KeypadDivide", GreyKey(0x35)},
    {"RightAlt", GreyKey(0x38)}, {"Home", GreyKey(0x47)}, {"Up", GreyKey(0x48)},
    {"PageUp", GreyKey(0x49)}, {"Left", GreyKey(0x4B)}, {"Right", GreyKey(0x4D)}, {"End", GreyKey(0x4F)},
    {"Down", GreyKey(0x50)}, {"PageDown", GreyKey(0x51)}, {"Insert", GreyKey(0x52)},
    {"Delete", GreyKey(0x53)},
};

// The US main block from 02h (the 1 key) to 39h (Space): unshifted, then shifted; a space
// where a key types nothing.
constexpr uint8_t kFirstTypingKey = 0x02;
constexpr std::string_view kPlainRow = "1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./   ";
constexpr std::string_view kShiftRow = "!@#$%^&*()_+  QWERTYUIOP{}  ASDFGHJKL:\"~ |ZXCVBNM<>?   ";
constexpr uint8_t kSpaceKey = scancode::kSpace;
static_assert(kPlainRow.size() == kSpaceKey - kFirstTypingKey &&
              kShiftRow.size() == kPlainRow.size());

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

const std::vector<std::string_view>& KeyNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const NamedKey& named : kNamedKeys) all.push_back(named.name);
    return all;
  }();
  return names;
}

char KeyCharacter(Key key, bool shift) {
  if (key == kSpaceKey) return ' ';
  if (key < kFirstTypingKey || key >= kSpaceKey) return 0;
  const char c = (shift ? kShiftRow : kPlainRow)[key - kFirstTypingKey];
  return c == ' ' ? 0 : c;
}

std::optional<KeyStroke> KeyForCharacter(char c) {
  switch (c) {
    case '\n':
      return KeyStroke{scancode::kEnter, false};
    case '\t':
      return KeyStroke{scancode::kTab, false};
    case '\b':
      return KeyStroke{scancode::kBackspace, false};
    default:
      break;
  }
  for (Key key = kFirstTypingKey; key <= kSpaceKey; ++key) {
    if (KeyCharacter(key, false) == c) return KeyStroke{key, false};
    if (KeyCharacter(key, true) == c) return KeyStroke{key, true};
  }
  return std::nullopt;
}

}  // namespace platform
