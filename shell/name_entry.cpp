// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/name_entry.h"

#include "assets/resources.h"
#include "common/panel_icon.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "mouse/mouse_service.h"
#include "scores/score_file.h"
#include "shell/title_screen.h"
#include "sound/sample_player.h"

namespace {

constexpr uint8_t kFieldBlack = 16;

uint16_t NameWidth(const NameField& name) { return TextWidth(name.Text(), GameFont); }

// Every accepted change clicks first, then is drawn with the pointer out of the way.
void Click() {
  PlaySampleAndWait(ClickSample);
  StepPanelIcon();
  SetPointerVisible(false);
}

void RemoveLastCharacter() {
  if (PlayerName.length == 0) return;
  Click();
  --PlayerName.length;
  const uint16_t w = NameWidth(PlayerName);
  FillBox(w + kNameX, kNameY, w + kNameX + 14, kNameY + 7, kFieldBlack);  // the character and the caret
  DrawCaret(w + kNameX + 1, kNameY);
}

void AppendCharacter(uint8_t ch) {
  if (PlayerName.length >= kLongestName) return;
  NameField longer = PlayerName;
  longer.chars[longer.length++] = static_cast<char>(ch);
  if (NameWidth(longer) >= kNameFieldWidth) return;
  const uint16_t w = NameWidth(PlayerName);
  Click();
  FillBox(w + kNameX + 1, kNameY, w + kNameX + 5, kNameY + 7, kFieldBlack);  // the old caret
  const char text[1] = {static_cast<char>(ch)};
  DrawText(w + kNameX, kNameY, {text, 1}, kNameColour, kNameShade, GameFont);
  PlayerName = longer;
  DrawCaret(NameWidth(longer) + kNameX + 1, kNameY);
}

}  // namespace

void FitNameToField(NameField& name) {
  while (NameWidth(name) >= kNameFieldWidth) --name.length;
}

void EditPlayerName(uint8_t key) {
  if (key == kBackspace) {
    RemoveLastCharacter();
  } else {
    AppendCharacter(key);
  }
}
