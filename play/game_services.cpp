// The game on the bare board: the options at their defaults, and a game end that hands the
// keyboard back and crushes the walkers left under a filled Board.
#include "play/game_services.h"

#include "play/keyboard_handler.h"
#include "walkers/walker.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;

void GameOverStep() {
  RestoreKeyboardVector();
  Board.fill(kFilled);
  CrushWalkers();
}
