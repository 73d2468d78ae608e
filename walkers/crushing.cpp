// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "assets/resources.h"
#include "common/random.h"
#include "graphics/image.h"
#include "platform/dos.h"
#include "sound/sample_player.h"
#include "walkers/walker.h"

namespace {

constexpr int kRight = kBodyWidth - 1;
constexpr int kBottom = kCellHeight - 1;
constexpr uint8_t kFloorStandingRow = kFloorRow - 1;

}  // namespace

// The four corners of the body, in the order the sweep has always tested them.
bool Walker::IsCrushed() const {
  return FilledUnder(X, Y) || FilledUnder(X + kRight, Y + kBottom) || FilledUnder(X, Y + kBottom) ||
         FilledUnder(X + kRight, Y);
}

// A splash centred on the body, shown for as long as its sound plays, then taken off again.
// Without room for the background the picture is left out and only the sound remains.
void Walker::ShowSplash() const {
  const Image& picture = *SplatPictures[Random(3)];
  const uint16_t w = picture.Width(), h = picture.Height();
  const auto sx = static_cast<uint16_t>(X + 2 - w / 2);
  const auto sy = static_cast<uint16_t>(std::max(0, Y + 4 - h / 2));
  const uint16_t bytes = ImageSize(w, h);
  auto* background = static_cast<Image*>(platform::GetMem(bytes));
  if (background != nullptr) {
    GetImage(sx, sy, w, h, *background);
    PutImage(sx, sy, true, picture);
  }
  PlaySampleAnimated(*SplatSounds[Random(3)], kIconOnly);
  if (background != nullptr) {
    PutImage(sx, sy, false, *background);
    platform::FreeMem(background, bytes);
  }
}

// A mark on the cell under the edge at px, if that cell is a block.
void Walker::Stain(uint8_t px) const {
  const Image& mark = *SplatMarks[Random(2) == 1 ? 0 : 1];
  if (!FilledUnder(px, Y + kCellHeight)) return;
  PutImage(static_cast<uint16_t>(kBoardLeft + kCellWidth * ColumnOf(px)),
           static_cast<uint16_t>(kCellHeight * RowOf(static_cast<uint8_t>(Y + kCellHeight))), true, mark);
}

void Walker::Splat(bool big) {
  if (big) ShowSplash();
  Erase();
  if (RowOf(Y) >= kFloorStandingRow) return;  // the floor gets no stains
  Stain(X);
  Stain(static_cast<uint8_t>(X + kRight));
}

// Only the first walker crushed in a sweep, the newest, gets the big effect.
uint8_t CrushWalkers() {
  uint8_t count = 0;
  Walker* previous = nullptr;
  Walker* walker = WalkerList;
  while (walker != nullptr) {
    Walker* const following = walker->next;
    if (walker->IsCrushed()) {
      walker->Splat(count == 0);
      ++count;
      (previous != nullptr ? previous->next : WalkerList) = following;
      delete walker;
    } else {
      previous = walker;
    }
    walker = following;
  }
  return count;
}
