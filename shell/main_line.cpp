#include "shell/main_line.h"

#include "graphics/screen.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "play/keyboard_handler.h"
#include "play/play_loop.h"
#include "shell/random.h"
#include "shell/title_phase.h"
#include "sound/delay.h"
#include "sound/timer_tick.h"

bool QuitFlag = false;
bool TitleShowsTitle = true;

namespace {

constexpr const char* kWindowsMessage = "Sorry, but this program hates MS Windows ...";
constexpr const char* kExitMessage = "Thank You for playing KRABLO... Dorvu";

bool RunningUnderWindows() {
  platform::Registers regs;
  regs.ax = 0x1600;
  platform::Interrupt(0x2F, regs);
  return regs.ax != 0x1600;
}

void StartUp() {
  CheckVideoCard();
  CalibrateDelay();
  SaveKeyboardVector();
  if (RunningUnderWindows()) {
    PrintMessage(kWindowsMessage);
    platform::ExitProgram(0);
  }
  Randomize();
  InstallGameTick();
  QuitFlag = false;
  TitleShowsTitle = true;
}

void RunOuterLoop() {
  for (;;) {
    TitlePhase();
    if (QuitFlag) break;
    PlayGame();
    TitleShowsTitle = false;
  }
}

// Everything a normal exit does before the exit sound.
void LeaveProgram() {
  PrintMessage(kExitMessage);
}

// Closing the window ends the program as a normal exit would, only without waiting for the
// exit sound.
void OnWindowClosed() {
  if (KeyboardVectorChanged()) RestoreKeyboardVector();
  LeaveProgram();
  RemoveGameTick();
}

}  // namespace

void KrabloMain() {
  StartUp();
  platform::SetCloseHandler(&OnWindowClosed);
  RunOuterLoop();
  LeaveProgram();
  RemoveGameTick();
  platform::ExitProgram(0);
}
