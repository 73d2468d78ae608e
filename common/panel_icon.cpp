// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/panel_icon.h"

#include "assets/resources.h"
#include "common/random.h"
#include "graphics/image.h"

uint8_t IconPhase = 0;

void StepPanelIcon() {
  IconPhase = static_cast<uint8_t>((IconPhase + Random(4) + 1) % 5);
  PutImage(236, 159, true, *IconFrames[IconPhase]);
}
