// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the game addresses directly: the VGA frame buffer at A000h, the colour text
// page at B800h, and the BIOS data area at 0040h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"  // the offsets of the BIOS data area

namespace platform {

inline constexpr size_t kFrameBufferBytes = 0x10000;  // the whole A000h segment
inline constexpr size_t kTextPageBytes = 0x8000;      // B800h, eight 80 x 25 pages

// Taking a pointer to video memory costs nothing; a primitive that draws through it pays for
// the bytes it wrote, once, when it has drawn them (cost_model.h).
uint8_t* FrameBuffer();
uint8_t* TextPage();
void PayVideoWrites(size_t bytes);

uint8_t ReadBiosByte(uint16_t offset);
void WriteBiosByte(uint16_t offset, uint8_t value);
uint16_t ReadBiosWord(uint16_t offset);
void WriteBiosWord(uint16_t offset, uint16_t value);

}  // namespace platform
