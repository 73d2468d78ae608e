// SPDX-License-Identifier: GPL-3.0-or-later
// The corpus's recordings. Between them they reach every sound the game makes, rows cleared one
// to four at once, crushes in both CrushModes, the full population, level-ups, the boss screen,
// the freeze, the sound switched off and on, both ways a game ends, names in the table, the
// title screen and the table taking turns while left alone, and the title's buttons clicked.
#include <utility>

#include "tests/corpus/placer/plan.h"

namespace corpus {
namespace {

// The title's buttons, at their middles.
constexpr int kStartButton[] = {16, 71};
constexpr int kCrushModeButton[] = {16, 104};
constexpr int kLevelUpButton[] = {107, 104};
constexpr int kHeightUpButton[] = {180, 104};

GamePlan Plan(Aim aim, int pieces, Ending ending, std::vector<SpecialAt> specials = {}) {
  GamePlan plan;
  plan.aim = aim;
  plan.pieces = pieces;
  plan.ending = ending;
  plan.specials = std::move(specials);
  return plan;
}

class Steps {
 public:
  Steps& Wait(int ms) {
    Step& step = Add(Step::Kind::Wait);
    step.ms = ms;
    return *this;
  }
  Steps& Press(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) Add(Step::Kind::Press).key = key;
    return *this;
  }
  // Lower-case letters, one key each.
  Steps& Type(const std::string& letters) {
    for (char c : letters) Press(std::string(1, static_cast<char>(c - 'a' + 'A')));
    return *this;
  }
  Steps& Click(const int (&at)[2]) {
    Step& step = Add(Step::Kind::Click);
    step.x = at[0];
    step.y = at[1];
    return *this;
  }
  Steps& Game(GamePlan plan) {
    Add(Step::Kind::Game).game = std::move(plan);
    return *this;
  }
  // The game's end: the filled board looked at until a key cuts it short, the table until a
  // key brings the title screen back.
  Steps& AfterTheGame() { return Wait(6000).Press("Space").Wait(3000).Press("Space").Wait(2000); }
  std::vector<Step> Done() { return std::move(steps_); }

 private:
  Step& Add(Step::Kind kind) {
    steps_.emplace_back().kind = kind;
    return steps_.back();
  }
  std::vector<Step> steps_;
};

// CrushMode Off: the title and the table left alone for a minute, a name typed, buttons
// clicked; a clean game that spares the walkers until all twenty live, with the boss screen,
// a freeze and the sound off and on; a game that hunts walkers; and a long clean one that
// climbs to the top level, where the pieces outrun the player. Each plays until it tops out.
Recording CrushModeOff() {
  Steps s;
  s.Wait(1500).Wait(65000);
  s.Type("ada").Click(kHeightUpButton).Click(kHeightUpButton).Click(kStartButton);
  s.Game(Plan(Aim{true, -1}, 150, Ending::Blocked,
              {{30, Special::BossScreen}, {45, Special::Freeze}, {60, Special::SoundSwitch}, {75, Special::SoundSwitch}}));
  s.AfterTheGame();
  s.Press("Down", 2).Press("Enter");
  s.Game(Plan(Aim{false, 1}, 60, Ending::Blocked));
  s.AfterTheGame().Press("Enter");
  s.Game(Plan(Aim{false, 0}, 2000, Ending::Blocked));
  s.AfterTheGame().Press("Esc");
  return {"crush_off", 3001, s.Done()};
}

// CrushMode On, switched on by its button, a higher start level and garbage rows: a game that
// lands on walkers where it can and keeps a well for the bar, until it tops out; the table
// left alone until the title screen comes back; a short game ended by Esc, and the program left.
Recording CrushModeOn() {
  Steps s;
  s.Wait(1500).Click(kCrushModeButton).Click(kLevelUpButton).Press("Right").Press("Up", 5).Type("bo");
  s.Press("Enter");
  s.Game(Plan(Aim{true, 1}, 200, Ending::Blocked));
  s.Wait(14000).Wait(34000);
  s.Press("Enter").Game(Plan(Aim{true, 1}, 15, Ending::Esc)).AfterTheGame().Press("Esc");
  return {"crush_on", 4242, s.Done()};
}

// The plain-pause switch and CrushMode On, switched by its key: a clean game that pays the
// walkers no heed, paused twice on the way, and ended by Esc.
Recording PlainPause() {
  Steps s;
  s.Wait(1500).Press("Tab").Type("cy").Press("Enter");
  s.Game(Plan(Aim{true, 0}, 110, Ending::Esc, {{15, Special::BossScreen}, {50, Special::BossScreen}}));
  s.AfterTheGame().Press("Esc");
  Recording r{"plain_pause", 1500, s.Done()};
  r.plain_pause = true;
  return r;
}

}  // namespace

const std::vector<Recording>& Recordings() {
  static const std::vector<Recording> recordings = {CrushModeOff(), CrushModeOn(), PlainPause()};
  return recordings;
}

}  // namespace corpus
