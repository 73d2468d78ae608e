// SPDX-License-Identifier: GPL-3.0-or-later
// What Tab does during a game: the boss screen hides the game behind a harmless-looking text
// page, the plain pause only halts it between two beeps. Either returns on Esc with the game
// standing where it stood.
#pragma once

// The graphics screen is kept on the heap while the text page shows; without the memory for
// it nothing happens.
void ShowBossScreen();
void PlainPause();
