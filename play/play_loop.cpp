#include "play/play_loop.h"

// The board, the pieces and the play loop come with the playfield; until then a game ends
// as soon as it begins.
void PlayGame() {}
