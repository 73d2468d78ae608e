// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of every screen: the VGA's own mode 13h palette, and the program's colours in
// the entries the BIOS leaves black.
#pragma once
#include <array>
#include <cstdint>

std::array<uint8_t, 768> BuildGamePalette();
