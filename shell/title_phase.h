// The title phase: it returns when the player starts a game or leaves (QuitFlag).
#pragma once

void TitlePhase();
