// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/scancode_map.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

struct UsageKey {
  int usage;
  Key key;
};

// HID usage page 7, in usage order; the letters and digits run in alphabetical and numeric
// order there, but not in scan-code order.
constexpr UsageKey kUsageKeys[] = {
    {4, 0x1E},    {5, 0x30},    {6, 0x2E},    {7, 0x20},    {8, 0x12},    {9, 0x21},   // A-F
    {10, 0x22},   {11, 0x23},   {12, 0x17},   {13, 0x24},   {14, 0x25},   {15, 0x26},  // G-L
    {16, 0x32},   {17, 0x31},   {18, 0x18},   {19, 0x19},   {20, 0x10},   {21, 0x13},  // M-R
    {22, 0x1F},   {23, 0x14},   {24, 0x16},   {25, 0x2F},   {26, 0x11},   {27, 0x2D},  // S-X
    {28, 0x15},   {29, 0x2C},                                                        // Y, Z
    {30, 0x02},   {31, 0x03},   {32, 0x04},   {33, 0x05},   {34, 0x06},   {35, 0x07},  // 1-6
    {36, 0x08},   {37, 0x09},   {38, 0x0A},   {39, 0x0B},                            // 7-0
    {40, 0x1C},   {41, 0x01},   {42, 0x0E},   {43, 0x0F},   {44, 0x39},  // Enter Esc BS Tab Space
    {45, 0x0C},   {46, 0x0D},   {47, 0x1A},   {48, 0x1B},   {49, 0x2B},  // - = [ ] backslash
    {50, 0x2B},                                      // the ISO key beside Enter
    {51, 0x27},   {52, 0x28},   {53, 0x29},   {54, 0x33},   {55, 0x34},   {56, 0x35},  // ; ' ` , . /
    {57, 0x3A},                                                                      // Caps Lock
    {58, 0x3B},   {59, 0x3C},   {60, 0x3D},   {61, 0x3E},   {62, 0x3F},   {63, 0x40},  // F1-F6
    {64, 0x41},   {65, 0x42},   {66, 0x43},   {67, 0x44},   {68, 0x57},   {69, 0x58},  // F7-F12
    {71, 0x46},                                                                      // Scroll Lock
    {73, GreyKey(0x52)}, {74, GreyKey(0x47)}, {75, GreyKey(0x49)},            // Insert Home PgUp
    {76, GreyKey(0x53)}, {77, GreyKey(0x4F)}, {78, GreyKey(0x51)},            // Delete End PgDn
    {79, GreyKey(0x4D)}, {80, GreyKey(0x4B)}, {81, GreyKey(0x50)}, {82, GreyKey(0x48)},  // Right Left Down Up
    {83, 0x45},   {84, GreyKey(0x35)}, {85, 0x37}, {86, 0x4A}, {87, 0x4E}, {88, GreyKey(0x1C)},  // Num / * - + Enter
    {89, 0x4F},   {90, 0x50},   {91, 0x51},   {92, 0x4B},   {93, 0x4C},   {94, 0x4D},  // keypad 1-6
    {95, 0x47},   {96, 0x48},   {97, 0x49},   {98, 0x52},   {99, 0x53},  // keypad 7-9, 0, period
    {100, 0x56},                                     // the ISO key beside left Shift
    {224, 0x1D},  {225, 0x2A},  {226, 0x38},        // left Ctrl, Shift, Alt
    {228, GreyKey(0x1D)}, {229, 0x36}, {230, GreyKey(0x38)},  // right Ctrl, Shift, Alt
};

constexpr int kUsageCount = 232;

constexpr std::array<Key, kUsageCount> MakeTable() {
  std::array<Key, kUsageCount> table{};
  for (const UsageKey& entry : kUsageKeys) table[entry.usage] = entry.key;
  return table;
}

constexpr std::array<Key, kUsageCount> kTable = MakeTable();

}  // namespace

std::optional<Key> KeyAtUsage(int usage) {
  if (usage < 0 || usage >= kUsageCount || kTable[usage] == 0) return std::nullopt;
  return kTable[usage];
}

}  // namespace platform
