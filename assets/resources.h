// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the program carries inside itself: the pictures, the palette, the packed font,
// the decoy text screen, the nine sounds and the mouse pointer, and the tables through which
// the game picks a walker frame, a splat, a frame of the panel icon or a splat sound.
#pragma once
#include <cstdint>

#include "assets/sample.h"
#include "graphics/image.h"
#include "graphics/palette.h"

// The title block.
extern const Image& TitlePicture;  // 207 x 189, the left panel of the title screen

// The main block, in its stored order.
extern const Palette& GamePalette;
extern const Image& CreditsLine;  // 304 x 5, a mask
extern const Image* const SplatMarks[2];  // 9 x 8 stains, one board cell
extern const uint8_t (&BossTextScreen)[4096];  // a colour text page of character, attribute pairs
extern const Image& StatsPicture;       // 64 x 33
extern const Image& KeysPicture;        // 104 x 48
extern const Image& TitleSidePicture;   // 106 x 190
extern const Image& GameOverPicture;    // 78 x 59
extern const Image& TableTitlePicture;  // 182 x 15
extern const Image& TableLegendLine;    // 140 x 5, a mask

// The font block: the packed GameFont, for LoadFont.
extern const uint8_t* const PackedGameFont;

extern const Sample& StartUpSample;
extern const Sample& GameStartSample;
extern const Sample& GameOverSample;
extern const Sample& ExitSample;
extern const Sample& ClickSample;
extern const Sample& RowClearSample;
extern const Sample& SplatSample1;
extern const Sample& SplatSample2;
extern const Sample& SplatSample3;

// The mouse pointer the mouse service loads at start-up, in the driver's format: 16 words of
// screen mask, then 16 of pointer mask.
extern const uint8_t (&PointerArrow)[64];

// The reference tables, empty until FillResourceTables runs at start-up.
extern const Image* WalkerFrames[16];  // 0..7 walking right, 8..15 walking left
extern const Image* SplatPictures[3];  // 13 x 9, 12 x 9, 15 x 12
extern const Image* IconFrames[5];     // the PanelIcon's frames, 9 x 14
extern const Sample* SplatSounds[3];

void FillResourceTables();
