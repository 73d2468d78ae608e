// SPDX-License-Identifier: GPL-3.0-or-later
// What the placer plays for one recording: the seed, then steps on the title screen and the
// table (waits, keys, typed names, clicks) and whole games, each with how its pieces are placed,
// what the player does at chosen pieces and how the game ends.
#pragma once
#include <string>
#include <vector>

#include "tests/corpus/placer/chooser.h"

namespace corpus {

// At the start of a chosen piece, before it is moved.
enum class Special {
  BossScreen,  // Tab, a look at the text screen (or the plain pause with its switch), Esc
  Freeze,      // Backspace, a while frozen, Backspace
  SoundSwitch  // the grave accent
};

struct SpecialAt {
  int piece;  // counted from 1
  Special what;
};

enum class Ending {
  Esc,     // pressed when the piece after the last planned one enters
  Blocked  // from then on every piece is dropped where it enters until one cannot enter
};

struct GamePlan {
  Aim aim;
  int pieces = 100;
  Ending ending = Ending::Blocked;
  std::vector<SpecialAt> specials;
};

struct Step {
  enum class Kind { Wait, Press, Click, Game };
  Kind kind = Kind::Wait;
  int ms = 0;       // Wait
  std::string key;  // Press
  int x = 0, y = 0;  // Click: the screen pixel the pointer goes to
  GamePlan game;
};

struct Recording {
  std::string name;
  uint32_t seed = 0;
  std::vector<Step> steps;
  bool plain_pause = false;  // the program is given the plain-pause switch word
};

// The recordings of the corpus, by name.
const std::vector<Recording>& Recordings();

}  // namespace corpus
