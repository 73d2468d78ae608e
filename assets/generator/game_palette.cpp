// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/game_palette.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb kEgaColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr uint8_t kGreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// The levels of the nine hue circles: high, medium and low intensity, each at three
// saturations.
constexpr uint8_t kCircleLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

// Ours, in entries 248..255 (251 stays black like the rest of the BIOS's top eight).
constexpr Rgb kOwnColours[8] = {
    {63, 38, 6},   // 248 orange
    {34, 3, 6},    // 249 dark red
    {32, 48, 63},  // 250 light blue
    {0, 0, 0},     // 251 black
    {17, 18, 21},  // 252 dark grey
    {31, 32, 35},  // 253 middle grey
    {47, 48, 51},  // 254 light grey
    {63, 10, 8}};  // 255 bright red

}  // namespace

std::array<uint8_t, 768> BuildGamePalette() {
  std::array<uint8_t, 768> p{};
  int next = 0;
  auto add = [&p, &next](int r, int g, int b) {
    p[3 * next] = static_cast<uint8_t>(r);
    p[3 * next + 1] = static_cast<uint8_t>(g);
    p[3 * next + 2] = static_cast<uint8_t>(b);
    ++next;
  };
  for (const Rgb& c : kEgaColours) add(c[0], c[1], c[2]);
  for (uint8_t g : kGreyRamp) add(g, g, g);
  // Each circle runs blue, magenta, red, yellow, green, cyan and back towards blue.
  for (const auto& a : kCircleLevels) {
    for (int k = 0; k < 4; ++k) add(a[k], a[0], a[4]);
    for (int k = 4; k > 0; --k) add(a[4], a[0], a[k]);
    for (int k = 0; k < 4; ++k) add(a[4], a[k], a[0]);
    for (int k = 4; k > 0; --k) add(a[k], a[4], a[0]);
    for (int k = 0; k < 4; ++k) add(a[0], a[4], a[k]);
    for (int k = 4; k > 0; --k) add(a[0], a[k], a[4]);
  }
  for (const Rgb& c : kOwnColours) add(c[0], c[1], c[2]);
  return p;
}
