// SPDX-License-Identifier: GPL-3.0-or-later
// The one pseudo-random generator of the run, seeded from the time of day at start-up.
#pragma once
#include <cstdint>

void Randomize();
// A uniform whole number 0..n - 1 (0 when n is 0).
uint16_t Random(uint16_t n);
