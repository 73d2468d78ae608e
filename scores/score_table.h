// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score screen over the left part of the frame: eight rows of two lines each, the
// new one on a raised bar.
#pragma once
#include <cstdint>

#include "scores/score_file.h"

// Drawn while the palette is black; a highlight of 8 or more marks no row.
void DrawScoreTable(const ScoreTable& table, uint16_t highlight);
