// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen's picture and what it shows of the options, the player's name and the
// hall of fame, each part redrawn alone when it changes.
#pragma once
#include <cstdint>
#include <string_view>

#include "scores/score_file.h"

// Where the name starts and where its top row is.
inline constexpr uint16_t kNameX = 7;
inline constexpr uint16_t kNameY = 139;
inline constexpr uint8_t kNameColour = 14;
inline constexpr uint8_t kNameShade = 8;

void DrawTitleContents(ScoreTable table, NameField name);
void ShowStartLevel(uint8_t level);
void ShowCrushMode(bool on);
void ShowStartHeight(uint8_t height);
// A walker frame picked at random, standing at the end of the name.
void DrawCaret(uint16_t x, uint16_t y);
