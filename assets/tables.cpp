// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/blocks.h"
#include "assets/resources.h"

const Image* WalkerFrames[16];
const Image* SplatPictures[3];
const Image* IconFrames[5];
const Sample* SplatSounds[3];

void FillResourceTables() {
  static constexpr int kStoredFrame[8] = {0, 4, 2, 6, 1, 7, 3, 5};
  for (int direction = 0; direction < 2; ++direction) {
    for (int i = 0; i < 8; ++i) {
      WalkerFrames[8 * direction + kStoredFrame[i]] = StoredWalkerPictures[8 * direction + i];
    }
  }
  for (int i = 0; i < 3; ++i) SplatPictures[i] = StoredSplatPictures[i];
  for (int i = 0; i < 5; ++i) IconFrames[i] = StoredIconFrames[i];
  SplatSounds[0] = &SplatSample1;
  SplatSounds[1] = &SplatSample2;
  SplatSounds[2] = &SplatSample3;
}
