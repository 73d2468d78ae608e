#include "shell/title_phase.h"

#include "assets/resources.h"
#include "graphics/palette.h"
#include "mouse/mouse_service.h"
#include "shell/main_line.h"
#include "sound/console_keys.h"

namespace {
constexpr uint8_t kEsc = 27;
}  // namespace

// Until the title screen is drawn, the frame is shown and a console key decides: Esc
// leaves, any other key plays.
void TitlePhase() {
  SetPointerVisible(TitleShowsTitle);  // the title screen has the pointer, the table not
  FadePalette(BlackPalette, GamePalette, kFadeSteps);
  const uint8_t key = ReadConsoleKey();
  if (key == 0) ReadConsoleKey();  // the scan code half of an extended key
  if (key == kEsc) QuitFlag = true;
}
