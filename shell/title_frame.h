// SPDX-License-Identifier: GPL-3.0-or-later
// The frame around every screen and the right-hand panel, drawn once at start-up.
#pragma once

void DrawTitleFrame();
