// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/corpus_events.h"

#include <algorithm>
#include <cmath>

#include "assets/resources.h"
#include "platform/pc.h"
#include "scores/score_file.h"
#include "tests/support/named_samples.h"

namespace corpus_test {
namespace {

constexpr size_t kDumpBytes = 64000 + 768;
// A look's time as the digest writes it, to a ten-thousandth of a millisecond.
constexpr double kSameLook = 1e-3;
constexpr double kNeverEnded = 1e12;
// The title screen is looked at just before the pointer is hidden for the game, whose screen
// is drawn soon after.
constexpr double kBeforePointerHidden = 0.02;
// A resting piece is looked at inside its click, which lasts 21 ms.
constexpr double kInsideTheClick = 5;
// The rows a piece completes are cleared within this of its click, after any splat.
constexpr double kClearAfterClick = 1500;
// A freeze is looked at twice after Backspace: the Board stands still between the looks.
constexpr double kFreezeLooks[] = {300, 1300};
constexpr double kIdleMs = 29000;  // the title screen and the table give way after about 30 s
constexpr int kOffWidth = 14;      // "On" is 11 pixels of the game font wide, "Off" 15

// A sample played from the timer's sample rate to the game tick's, named by its length.
struct Span {
  double start, end;
  std::string name;
};

std::vector<Span> SampleSpans(const std::vector<TraceLine>& trace) {
  std::vector<Span> spans;
  double start = -1;  // none playing
  for (const TraceLine& line : trace) {
    if (line.event == "timer0 54") start = line.ms;
    if (line.event == "timer0 65536" && start >= 0) {
      spans.push_back({start, line.ms, krablo_test::SampleThatPlaysFor(line.ms - start)});
      start = -1;
    }
  }
  return spans;
}

// A game from its keyboard handler going in to its going out for good; the boss screen and
// the plain pause hand the keyboard back in between.
struct Game {
  double title_ms = -1;  // the title screen's last moment before the game, its pointer hidden
  double start = 0, end = kNeverEnded;
  bool boss_screen = false;
};

// The keyboard handed back at `i` comes back to the game (from the boss screen or the pause)
// before the program calls the mouse driver again, which only the table and the title do.
bool KeyboardComesBack(const std::vector<TraceLine>& trace, size_t i) {
  for (++i; i < trace.size(); ++i) {
    if (trace[i].event == "vector 9 program") return true;
    if (trace[i].event.rfind("mouse ", 0) == 0) return false;
  }
  return false;
}

std::vector<Game> Games(const std::vector<TraceLine>& trace) {
  std::vector<Game> games;
  bool playing = false;
  double pointer_hidden = -1;
  for (size_t i = 0; i < trace.size(); ++i) {
    const std::string& event = trace[i].event;
    if (event == "mouse 2" && !playing) pointer_hidden = trace[i].ms;
    if (event == "vector 9 program" && !playing) {
      games.push_back({pointer_hidden, trace[i].ms});
      playing = true;
    } else if (event == "mode 3" && playing) {
      games.back().boss_screen = true;
    } else if (event == "vector 9 bios" && playing && !KeyboardComesBack(trace, i)) {
      games.back().end = trace[i].ms;
      playing = false;
    }
  }
  return games;
}

const Game* GameAt(const std::vector<Game>& games, double ms) {
  for (const Game& g : games)
    if (ms >= g.start && ms < g.end) return &g;
  return nullptr;
}

// The clicks of pieces coming to rest that complete rows: looked at inside the click, when
// the piece lies where it rests and the rows are still full.
std::vector<double> ClearingRests(const std::vector<Span>& spans) {
  std::vector<double> looks;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].name != "ClickSample") continue;
    size_t next = i + 1;
    while (next < spans.size() && spans[next].name.rfind("SplatSample", 0) == 0) ++next;
    if (next < spans.size() && spans[next].name == "RowClearSample" && spans[next].start - spans[i].end < kClearAfterClick) {
      looks.push_back(spans[i].start + kInsideTheClick);
    }
  }
  return looks;
}

// When the recording gave `command` ("down Esc", "mousedown left").
std::vector<double> Given(const std::vector<Input>& input, const std::string& command) {
  std::vector<double> at;
  for (const Input& i : input)
    if (i.command == command) at.push_back(i.ms);
  return at;
}

// --- reading frames ---

uint8_t Pixel(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * 320 + x]; }

int FullRowsShown(const Frame& f) {
  int full = 0;
  for (int r = 0; r < 24; ++r) {
    bool all = true;
    for (int c = 0; c < 10 && all; ++c) {
      const uint8_t centre = Pixel(f, 115 + 9 * c + 4, 8 * r + 3);
      all = centre >= 1 && centre <= 15;
    }
    full += all;
  }
  return full;
}

// The population bar at the right filled to its top.
bool FullPopulationShown(const Frame& f) { return Pixel(f, 221, 13) == 40; }

// The CrushMode box of the title screen says "On", not the wider "Off".
bool CrushModeOnShown(const Frame& f) {
  const uint8_t face = Pixel(f, 9, 114);
  int left = 320, right = -1;
  for (int y = 113; y <= 122; ++y)
    for (int x = 8; x <= 46; ++x)
      if (Pixel(f, x, y) != face) left = std::min(left, x), right = std::max(right, x);
  return right >= left && right - left < kOffWidth;
}

bool BoardStill(const Frame& a, const Frame& b) {
  for (int y = 0; y < 192; ++y)
    for (int x = 115; x <= 204; ++x)
      if (Pixel(a, x, y) != Pixel(b, x, y)) return false;
  return true;
}

// A name in the table of the score file the run left.
bool NamedTableEntry(std::vector<uint8_t> file) {
  if (file.size() != kScoreFileBytes) return false;
  uint8_t* table = file.data() + 3 + 1 + kLongestName;
  Scramble(table, TableKey.data(), kTableBytes);
  for (size_t i = 0; i < kTableRows; ++i)
    if (table[i * kEntryBytes] > 0) return true;
  return false;
}

class Reached {
 public:
  Reached(const Replay& replay, const std::vector<double>& look_ms) : replay_(replay), look_ms_(look_ms) {}
  const Frame* LookAt(double ms) const {
    for (size_t i = 0; i < look_ms_.size(); ++i)
      if (std::abs(look_ms_[i] - ms) < kSameLook && replay_.looks[i].size() == kDumpBytes) return &replay_.looks[i];
    return nullptr;
  }
  void Add(const std::string& event) { events.insert(event); }
  std::set<std::string> events;

 private:
  const Replay& replay_;
  const std::vector<double>& look_ms_;
};

void AddSoundEvents(const std::vector<Span>& spans, const std::vector<TraceLine>& trace, Reached& reached) {
  for (const Span& s : spans) reached.Add(s.name);
  // The chirp starts at 1000 Hz, the pause's beep is 400 Hz: timer divisors 1193 and 2982.
  for (const TraceLine& line : trace) {
    if (line.event == "tone 1193") reached.Add("landing chirp");
    if (line.event == "tone 2982") reached.Add("pause beeps");
  }
}

void AddGameEvents(const Replay& replay, const std::vector<Game>& games, const std::vector<Span>& spans,
                   Reached& reached) {
  for (const Game& g : games) {
    if (g.boss_screen) reached.Add("boss screen");
    const Frame* title = reached.LookAt(g.title_ms - kBeforePointerHidden);
    for (const Span& s : spans) {
      if (s.start < g.start || s.start >= g.end) continue;
      if (s.name.rfind("SplatSample", 0) == 0 && title) reached.Add(CrushModeOnShown(*title) ? "crush on" : "crush off");
      if (s.name == "StartUpSample") reached.Add("level-up");
    }
    // Esc ends a game within the row's fall it comes in; a game no key ended saw none a while.
    const auto esc = Given(replay.input, "down Esc");
    const bool by_esc = std::any_of(esc.begin(), esc.end(), [&](double t) { return t >= g.end - 500 && t <= g.end; });
    const bool keyless = std::none_of(esc.begin(), esc.end(), [&](double t) { return t >= g.end - 2000 && t <= g.end; });
    if (g.end < kNeverEnded && by_esc) reached.Add("game over by Esc");
    if (g.end < kNeverEnded && keyless) reached.Add("game over by a piece that cannot enter");
  }
  for (double look : ClearingRests(spans)) {
    const Frame* f = reached.LookAt(look);
    if (f == nullptr) continue;
    if (const int rows = FullRowsShown(*f); rows >= 1 && rows <= 4) reached.Add("rows x" + std::to_string(rows));
    if (FullPopulationShown(*f)) reached.Add("full population");
  }
}

void AddInputEvents(const Replay& replay, const std::vector<Game>& games, const std::vector<Span>& spans,
                    Reached& reached) {
  for (double press : Given(replay.input, "down Backspace")) {
    const Frame* a = reached.LookAt(press + kFreezeLooks[0]);
    const Frame* b = reached.LookAt(press + kFreezeLooks[1]);
    if (a && b && GameAt(games, press) && BoardStill(*a, *b)) reached.Add("freeze");
  }
  const auto graves = Given(replay.input, "down Grave");
  for (size_t i = 0; i + 1 < graves.size(); ++i) {
    const Game* g = GameAt(games, graves[i]);
    if (g == nullptr || g != GameAt(games, graves[i + 1]) || graves[i + 1] - graves[i] < 2000) continue;
    const auto within = [&](double from, double to) {
      return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.start > from && s.start < to; });
    };
    if (!within(graves[i], graves[i + 1]) && within(graves[i + 1], g->end)) reached.Add("sound off and on");
  }
  // A click on a button clicks at once; a click on the start button starts the game after
  // the fades.
  for (double press : Given(replay.input, "mousedown left")) {
    if (GameAt(games, press)) continue;
    const bool clicked_a_command = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
      return s.name == "ClickSample" && s.start > press && s.start < press + 300;
    });
    const bool started_a_game = std::any_of(games.begin(), games.end(), [&](const Game& g) {
      return g.start > press && g.start < press + 3000;
    });
    if (clicked_a_command || started_a_game) reached.Add("title clicks");
  }
}

void AddIdleTurns(const Replay& replay, const std::vector<Game>& games, Reached& reached) {
  bool to_table = false, to_title = false;
  for (const TraceLine& line : replay.trace) {
    if (GameAt(games, line.ms) || (line.event != "mouse 1" && line.event != "mouse 2")) continue;
    const bool left_alone = std::none_of(replay.input.begin(), replay.input.end(), [&](const Input& i) {
      return i.ms <= line.ms && i.ms > line.ms - kIdleMs;
    });
    if (left_alone && line.ms > kIdleMs) (line.event == "mouse 2" ? to_table : to_title) = true;
  }
  if (to_table && to_title) reached.Add("idle turns");
}

}  // namespace

const std::vector<std::string>& CorpusEvents() {
  static const std::vector<std::string> events = {
      "StartUpSample", "GameStartSample", "GameOverSample", "ExitSample", "ClickSample", "RowClearSample",
      "SplatSample1", "SplatSample2", "SplatSample3", "landing chirp", "pause beeps", "rows x1", "rows x2",
      "rows x3", "rows x4", "crush on", "crush off", "full population", "level-up", "boss screen", "freeze",
      "sound off and on", "game over by a piece that cannot enter", "game over by Esc", "table entry",
      "idle turns", "title clicks"};
  return events;
}

std::vector<double> GameEnds(const std::vector<TraceLine>& trace) {
  std::vector<double> ends;
  for (const Game& g : Games(trace))
    if (g.end < kNeverEnded) ends.push_back(g.end);
  return ends;
}

std::vector<double> WantedLooks(const std::vector<TraceLine>& trace, const std::vector<Input>& input) {
  std::vector<double> looks;
  const std::vector<Game> games = Games(trace);
  for (const Game& g : games)
    if (g.title_ms >= 0) looks.push_back(g.title_ms - kBeforePointerHidden);
  for (double look : ClearingRests(SampleSpans(trace))) looks.push_back(look);
  for (double press : Given(input, "down Backspace"))
    if (GameAt(games, press))
      for (double after : kFreezeLooks) looks.push_back(press + after);
  std::sort(looks.begin(), looks.end());
  return looks;
}

std::set<std::string> EventsReached(const Replay& replay, const std::vector<double>& look_ms) {
  Reached reached(replay, look_ms);
  const std::vector<Span> spans = SampleSpans(replay.trace);
  const std::vector<Game> games = Games(replay.trace);
  AddSoundEvents(spans, replay.trace, reached);
  AddGameEvents(replay, games, spans, reached);
  AddInputEvents(replay, games, spans, reached);
  AddIdleTurns(replay, games, reached);
  if (NamedTableEntry(replay.score_file)) reached.Add("table entry");
  return reached.events;
}

}  // namespace corpus_test
