// SPDX-License-Identifier: GPL-3.0-or-later
// The left part of the screen during a game: the well, the preview, score, statistics and
// help boxes with their labels and pictures.
#pragma once

void DrawPlayScreen();
