// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_watch.h"

#include <utility>

#include "platform/host/wall_clock.h"
#include "platform/script/script_time.h"
#include "platform/web/page.h"

namespace platform::web {
namespace {

// Unseen, the machine runs as fast as the page can run it.
constexpr int kFullSpeed = 1 << 16;
// Running unseen, the machine still gives the browser its turn this often, in wall time.
constexpr int64_t kTurnPeriodMicros = 50000;
// A machine that stands still wakes only for the page's events; this is only a ceiling.
constexpr int kStillWaitMs = 60000;

}  // namespace

PageWatch::PageWatch(Machine& machine, PacedLoop& loop, PageInput& input, script::ScriptReader& script,
                     WatchedGame game, std::function<void()> show_whole)
    : machine_(machine),
      input_(input),
      replay_(machine, loop, script, [this](const script::ScriptError& error) { Fail(error); }),
      table_(game.ended),
      game_(game),
      show_whole_(std::move(show_whole)) {
  input_.OnlyControls([this](int command, int value) { Control(command, value); });
}

void PageWatch::Start() {
  replay_.SetSpeed(1);
  replay_.Start();
  Report();
}

void PageWatch::BeforeTimePasses(Clocks now) {
  if (table_.OnTable(machine_.video())) Hold();
  if (skipping_ && now >= game_.started) {
    skipping_ = false;
    replay_.SetSpeed(speed_);
    show_whole_();
    Report();
  }
  if (skipping_ && WallMicros() >= next_turn_) {
    krablo_page_wait(0);
    input_.TakeEvents();
    next_turn_ = WallMicros() + kTurnPeriodMicros;
  }
  if (paused_) WaitWhilePaused();
}

void PageWatch::Wait(int milliseconds) {
  if (paused_) {
    WaitWhilePaused();
  } else {
    krablo_page_wait(milliseconds);
  }
}

void PageWatch::Shown() { Report(); }

void PageWatch::Control(int command, int value) {
  switch (command) {
    case kWatchPause: Pause(); break;
    case kWatchSpeed: SetSpeed(value); break;
    case kWatchSkip: Skip(); break;
    default: break;
  }
}

// The machine goes on where it stood: the pace after a pause starts afresh, as after any
// stall of the page longer than the pacer lets the machine make up.
void PageWatch::Pause() {
  paused_ = !paused_;
  if (paused_) krablo_page_audio_rest();
  Report();
}

// A skip in progress runs to its end first; the speed asked for meanwhile is taken there.
void PageWatch::SetSpeed(int speed) {
  if (speed != 1 && speed != 4 && speed != 16) return;
  speed_ = speed;
  if (!skipping_) replay_.SetSpeed(speed);
  if (speed != 1) krablo_page_audio_rest();
  Report();
}

// The games before the watched one run unseen and unheard: nothing is shown until it begins.
void PageWatch::Skip() {
  if (skipping_ || machine_.now() >= game_.started) return;
  skipping_ = true;
  next_turn_ = WallMicros() + kTurnPeriodMicros;
  replay_.SetSpeed(kFullSpeed);
  krablo_page_audio_rest();
  Report();
}

// The picture paused is the machine's as it stands; only the page's bar is served meanwhile.
void PageWatch::WaitWhilePaused() {
  show_whole_();
  Report();
  while (paused_) {
    krablo_page_wait(kStillWaitMs);
    input_.TakeEvents();
  }
}

// The table as the program drew it stays on the canvas; the machine takes no more input and
// no more time.
void PageWatch::Hold() {
  show_whole_();
  krablo_page_watch_report(kWatchHeld, speed_, script::ScriptTime(machine_.now()).c_str());
  StopForGood();
}

void PageWatch::Fail(const script::ScriptError& error) {
  const std::string why = "line " + std::to_string(error.line) + " of the recording: " + error.message;
  krablo_page_watch_report(kWatchFailed, speed_, why.c_str());
  StopForGood();
}

// Only the page's window is still served: the canvas keeps its place as the window changes.
void PageWatch::StopForGood() {
  krablo_page_audio_rest();
  for (;;) {
    krablo_page_wait(kStillWaitMs);
    input_.TakeEvents();
  }
}

void PageWatch::Report() const {
  const int state = paused_ ? kWatchPaused : skipping_ ? kWatchSkipping : kWatchPlaying;
  krablo_page_watch_report(state, speed_, script::ScriptTime(machine_.now()).c_str());
}

}  // namespace platform::web
