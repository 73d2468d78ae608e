// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/key_codes.h"

namespace platform::web {
namespace {

// Turns a browser's name for a physical key into its HID usage number by a linear search of a
// constant table. Each row pairs one name with one number, and the lookup hands back the number of
// the row whose name is equal. The table is fixed at compile time and nothing is stored between
// calls, so calls may come in any order. The numbers have gaps, such as 70, 72 and 227, so a row's
// position can't stand in for its usage.
struct CodeUsage {
  // Views a string literal, which lasts as long as the program, so no row owns memory.
  std::string_view code;
  // Runs from 4 to 100, then from 224 to 230 for the modifiers.
  int usage;
};

// The names of the UI Events KeyboardEvent code values, in HID usage order.
constexpr CodeUsage kCodes[] = {
    {"KeyA", 4},          {"KeyB", 5},          {"KeyC", 6},         {"KeyD", 7},
    {"KeyE", 8},          {"KeyF", 9},          {"KeyG", 10},        {"KeyH", 11},
    {"KeyI", 12},         {"KeyJ", 13},         {"KeyK", 14},        {"KeyL", 15},
    {"KeyM", 16},         {"KeyN", 17},         {"KeyO", 18},        {"KeyP", 19},
    {"KeyQ", 20},         {"KeyR", 21},         {"KeyS", 22},        {"KeyT", 23},
    {"KeyU", 24},         {"KeyV", 25},         {"KeyW", 26},        {"KeyX", 27},
    {"KeyY", 28},         {"KeyZ", 29},         {"Digit1", 30},      {"Digit2", 31},
    {"Digit3", 32},       {"Digit4", 33},       {"Digit5", 34},      {"Digit6", 35},
    {"Digit7", 36},       {"Digit8", 37},       {"Digit9", 38},      {"Digit0", 39},
    {"Enter", 40},        {"Escape", 41},       {"Backspace", 42},   {"Tab", 43},
    {"Space", 44},        {"Minus", 45},        {"Equal", 46},       {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49},    {"IntlHash", 50},    {"Semicolon", 51},
    {"Quote", 52},        {"Backquote", 53},    {"Comma", 54},       {"Period", 55},
    {"Slash", 56},        {"CapsLock", 57},     {"F1", 58},          {"F2", 59},
    {"F3", 60},           {"F4", 61},           {"F5", 62},          {"F6", 63},
    {"F7", 64},           {"F8", 65},           {"F9", 66},          {"F10", 67},
    {"F11", 68},          {"F12", 69},          {"ScrollLock", 71},  {"Insert", 73},
    {"Home", 74},         {"PageUp", 75},       {"Delete", 76},      {"End", 77},
    {"PageDown", 78},     {"ArrowRight", 79},   {"ArrowLeft", 80},   {"ArrowDown", 81},
    {"ArrowUp", 82},      {"NumLock", 83},      {"NumpadDivide", 84}, {"NumpadMultiply", 85},
    {"NumpadSubtract", 86}, {"NumpadAdd", 87},  {"NumpadEnter", 88}, {"Numpad1", 89},
    {"Numpad2", 90},      {"Numpad3", 91},      {"Numpad4", 92},     {"Numpad5", 93},
    {"Numpad6", 94},      {"Numpad7", 95},      {"Numpad8", 96},     {"Numpad9", 97},
    {"Numpad0", 98},      {"NumpadDecimal", 99}, {"IntlBackslash", 100},
    {"ControlLeft", 224}, {"ShiftLeft", 225},   {"AltLeft", 226},    {"ControlRight", 228},
    {"ShiftRight", 229},  {"AltRight", 230},
};

}  // namespace

std::optional<int> UsageOfCode(std::string_view code) {
  for (const CodeUsage& entry : kCodes) {
    // The whole name must match, case included: "Digit0" gives 39, while "digit0" or "Digit"
    // matches no row.
    if (entry.code == code) return entry.usage;
  }
  // An empty name ends here too, since no row has one.
  return std::nullopt;
}

}  // namespace platform::web
