// SPDX-License-Identifier: GPL-3.0-or-later
// Plain square-wave tones on the PC speaker through timer channel 2.
#pragma once
#include <cstdint>

void SpeakerTone(uint16_t hz);
void SpeakerOff();
