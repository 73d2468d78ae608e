// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver's pointer over the picture a host shows: its screen mask ANDed and pointer
// mask XORed into the pixels under it, 16 x 16 pixels of the 320 x 200 screen from the hot spot.
#pragma once

#include "platform/display.h"
#include "platform/mouse_driver.h"

namespace platform {

// Nothing while the driver hides the pointer. A picture larger than 320 x 200 (the text
// mode's 720 x 400) gets each pointer pixel stretched over the pixels it covers there.
void DrawPointer(const MouseDriver& mouse, RgbImage& image);

}  // namespace platform
