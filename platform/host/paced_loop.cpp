// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/paced_loop.h"

#include <algorithm>

namespace platform {
namespace {

// Waits come in whole milliseconds: with less than one to go the machine runs on, so that it is
// never more than this and the pacer's lead ahead of the wall clock (input taken then reaches
// it at most two milliseconds late).
constexpr int64_t kShortestWaitMicros = 1000;
// While the machine runs on without sleeping, its sound is taken at least this often in
// machine time: well within the shortest queue a host keeps.
constexpr Clocks kSoundPiece = ClocksFromMs(5);
// Between two sleeps the machine runs its millisecond or two ahead in a few microseconds of the
// wall clock, halting thousands of times: the host's input is looked for after each sleep, and
// in a longer run without one this often.
constexpr int64_t kInputLookMicros = 1000;

}  // namespace

void PacedLoop::Start(int64_t frame_period_micros) {
  frame_period_ = frame_period_micros;
  pacer_.Start(machine_.now(), adapter_.WallNow());
  run_on_until_ = 0;
  PushPaceTick(machine_.now());
}

void PacedLoop::PaceTick(Clocks when) {
  WaitFor(when, false);
  PushPaceTick(when);
}

// A game loop that never halts still reaches the host every pace interval; a wait that the
// host does not pace is woken only by what comes next.
void PacedLoop::PushPaceTick(Clocks after) {
  machine_.scheduler().Cancel(pace_event_);
  pace_at_ = after + adapter_.PaceInterval();
  pace_event_ = machine_.scheduler().At(pace_at_, [this](Clocks when) { PaceTick(when); });
}

// The program waits for what comes next: the wall clock is the machine's pace until then. A
// pace tick that would come first is moved after it; one later than that stays where it is
// (the sample player halts 22,000 times a second).
void PacedLoop::BeforeTimePasses(Clocks now) {
  const Clocks next = machine_.scheduler().NextTime().value_or(now);
  if (adapter_.PacesWaits() || pace_at_ > next) {
    WaitFor(next, true);
    return;
  }
  machine_.scheduler().Cancel(pace_event_);
  WaitFor(machine_.scheduler().NextTime().value_or(now), true);
  PushPaceTick(std::max(now, machine_.scheduler().NextTime().value_or(now)));
}

// Up to `run_on_until_` the machine was within its lead when the host last looked, and the
// wall clock has only gone on since: it runs on without the host (the sample player halts a
// few dozen times a millisecond, and the machine runs its lead in a few microseconds).
void PacedLoop::WaitFor(Clocks target, bool program_waits) {
  if (target < run_on_until_) return;
  for (;;) {
    const int64_t wall = adapter_.WallNow();
    pacer_.CatchUp(machine_.now(), wall);
    if (Serve(wall, program_waits)) return;
    const int64_t until_target = pacer_.WaitBefore(target, wall);
    if (until_target < kShortestWaitMicros) {
      run_on_until_ = pacer_.LatestDueBy(wall + Pacer::kLeadMicros + kShortestWaitMicros - 1);
      return;
    }
    PlaySound();
    const int64_t sleep = SleepLength(until_target);
    ShowPicture(wall, program_waits, sleep);
    const int64_t wait = std::min(sleep, UntilNextLook(wall));
    slept_ = true;
    adapter_.Wait(std::max(1, static_cast<int>(wait / 1000)), program_waits);
  }
}

// While sound plays the host sleeps as long as its queue allows, and no longer unless the
// program waits longer still (the machine cannot make its sound ahead of its time): the
// machine falls behind by that much, and the host wakes about once a period of the sound
// device rather than once a shortest sleep.
int64_t PacedLoop::SleepLength(int64_t until_target) {
  const int64_t room = adapter_.SoundRoomMicros();
  const int64_t shortest = room == HostAdapter::kNoSoundQueued ? int64_t{adapter_.ShortestSleepMs()} * 1000 : room;
  return std::max(until_target, shortest);
}

bool PacedLoop::Serve(int64_t wall, bool program_waits) {
  if (machine_.now() - sound_taken_at_ >= kSoundPiece) PlaySound();
  ShowPicture(wall, program_waits);
  return program_waits && TakeInput(wall);
}

// The sound goes out in pieces, not at every turn of the host (the sample player halts 22,000
// times a second), and whatever the machine made goes out before the host sleeps.
void PacedLoop::PlaySound() {
  sound_taken_at_ = machine_.now();
  adapter_.PlaySound();
}

// Input goes to the machine in an event one clock on, so that the machine takes it where it
// waits and a replay, whose events come at their times, gives it to the machine at the same
// point of the program.
bool PacedLoop::TakeInput(int64_t wall) {
  if (hand_over_due_ || !InputLookDue(wall)) return false;
  input_looked_at_ = wall;
  slept_ = false;
  if (!adapter_.InputWaiting(wall)) return false;
  hand_over_due_ = true;
  machine_.scheduler().At(machine_.now() + 1, [this](Clocks) {
    hand_over_due_ = false;
    adapter_.HandOver();
  });
  return true;
}

bool PacedLoop::InputLookDue(int64_t wall) const { return slept_ || wall - input_looked_at_ >= kInputLookMicros; }

// The picture changes only while the machine runs, and it runs only while time passes; it is
// looked at no more often than a frame can be shown (the sample player halts 22,000 times a
// second), and compared whole only when the machine marked it written, or once a frame for
// what was copied into video memory unmarked. A new mode waits until the program has drawn
// its first picture in it. A look due within `ahead` microseconds is made now: the host is
// about to sleep that long, and the picture cannot change while it does.
void PacedLoop::ShowPicture(int64_t wall, bool program_waits, int64_t ahead) {
  const bool settled = watch_.Settled(machine_, program_waits);
  const int64_t by = wall + ahead;
  if (settled && !frame_pending_ && by >= next_frame_ && LookDue(by)) {
    watched_at_ = machine_.now();
    next_full_look_ = wall + frame_period_;
    frame_pending_ = watch_.Changed(machine_);
  }
  frame_pending_ = frame_pending_ || adapter_.RepaintPending();
  if (settled && frame_pending_ && wall >= next_frame_) PresentFrame(wall);
}

bool PacedLoop::LookDue(int64_t wall) {
  return machine_.now() != watched_at_ && (wall >= next_full_look_ || watch_.Marked(machine_));
}

// A picture changed, or one the machine may have changed since the last look, is due when
// the next frame is.
int64_t PacedLoop::UntilNextLook(int64_t wall) {
  if (!frame_pending_ && machine_.now() == watched_at_) return INT64_MAX;
  const bool marked = frame_pending_ || watch_.Marked(machine_);
  const int64_t at = marked ? next_frame_ : std::max(next_frame_, next_full_look_);
  return at > wall ? at - wall : INT64_MAX;
}

// A change goes to the screen as soon as it is seen, but no sooner than a frame of the
// display after the last one.
void PacedLoop::PresentFrame(int64_t wall) {
  frame_pending_ = false;
  next_frame_ = wall + frame_period_;
  picture_.Update(machine_.video(), machine_.mouse());
  adapter_.Present(picture_.frame(), picture_.fresh_rows());
}

}  // namespace platform
