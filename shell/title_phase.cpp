#include "shell/title_phase.h"

#include "assets/resources.h"
#include "graphics/palette.h"
#include "scores/game_over.h"
#include "scores/score_table.h"
#include "shell/main_line.h"
#include "sound/console_keys.h"

namespace {
constexpr uint8_t kEsc = 27;
}  // namespace

// Until the title screen is drawn, the frame is shown, or after a game the high-score table,
// and a console key decides: Esc leaves, any other key plays.
void TitlePhase() {
  if (!TitleShowsTitle) DrawScoreTable(HighScores, HighlightRow);
  FadePalette(BlackPalette, GamePalette, kFadeSteps);
  const uint8_t key = ReadConsoleKey();
  if (key == 0) ReadConsoleKey();  // the scan code half of an extended key
  if (key == kEsc) QuitFlag = true;
}
