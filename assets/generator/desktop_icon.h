// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon for the desktop: a walker on a stack with a piece falling beside it,
// drawn on a 16 x 16 grid and written as PNG files at the sizes desktops look for.
#pragma once
#include <string>

#include "assets/generator/pictures.h"

Canvas DrawDesktopIcon(const Art& art);

// DIR/NxN/apps/krablo.png for each size; false when one cannot be written.
bool WriteDesktopIcons(const Art& art, const std::string& dir);
