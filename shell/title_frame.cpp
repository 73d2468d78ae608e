// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_frame.h"

#include "assets/resources.h"
#include "graphics/image.h"
#include "graphics/screen.h"

void DrawTitleFrame() {
  // A grey screen with a white edge at the top and left, a dark one at the bottom and right.
  FillBox(0, 0, 319, 199, 15);
  FillBox(1, 1, 319, 199, 8);
  FillBox(1, 1, 318, 198, 7);
  // The credits, embossed: a dark line with a light one a pixel to its left.
  PutSilhouette(8, 194, 17, CreditsLine);
  PutSilhouette(7, 194, 30, CreditsLine);
  PutImage(209, 3, true, TitleSidePicture);
  FillBox(220, 13, 223, 114, 16);  // the empty population bar
}
