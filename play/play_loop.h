// One game, from the first piece until a piece cannot enter or the player quits.
#pragma once

void PlayGame();
