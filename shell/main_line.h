// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main line: start-up in its fixed order, the outer loop between the title
// phase and games, and the exit sequence.
#pragma once

extern bool QuitFlag;
extern bool TitleShowsTitle;

// The program entry; it never returns: the program ends through the exit chain.
[[noreturn]] void KrabloMain();
