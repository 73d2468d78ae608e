// SPDX-License-Identifier: GPL-3.0-or-later
// How the compiled-in data lies: the three resource blocks as the catalogue orders them, and
// the pictures in their stored order, from which the reference tables are filled.
#pragma once
#include <cstddef>

#include "graphics/image.h"

struct ResourceBlock {
  const void* start;
  size_t bytes;
};

extern const ResourceBlock TitleBlock;
extern const ResourceBlock MainBlock;
extern const ResourceBlock FontBlock;

extern const Image* const StoredWalkerPictures[16];  // frames 0, 4, 2, 6, 1, 7, 3, 5, then + 8
extern const Image* const StoredSplatPictures[3];
extern const Image* const StoredIconFrames[5];
