#include "shell/title_phase.h"

#include "assets/resources.h"
#include "graphics/palette.h"
#include "mouse/mouse_service.h"
#include "scores/game_over.h"
#include "scores/score_table.h"
#include "shell/main_line.h"
#include "sound/console_keys.h"
#include "sound/sample_player.h"

namespace {
constexpr uint8_t kEsc = 27;
constexpr uint8_t kGraveAccent = 96;

// The grave accent switches the sound on or off without a sound or a picture of its own.
uint8_t ReadDecidingKey() {
  for (;;) {
    const uint8_t key = ReadConsoleKey();
    if (key == 0) ReadConsoleKey();  // the scan code half of an extended key
    if (key != kGraveAccent) return key;
    SoundOn = !SoundOn;
  }
}

}  // namespace

// Until the title screen is drawn, the frame is shown, or after a game the high-score table,
// and a console key decides: Esc leaves, any other key but the grave accent plays.
void TitlePhase() {
  SetPointerVisible(TitleShowsTitle);  // the title screen has the pointer, the table not
  if (!TitleShowsTitle) DrawScoreTable(HighScores, HighlightRow);
  FadePalette(BlackPalette, GamePalette, kFadeSteps);
  if (ReadDecidingKey() == kEsc) QuitFlag = true;
}
