// SPDX-License-Identifier: GPL-3.0-or-later
// The paced host's loop: the machine held to the wall clock, the sound taken as time goes,
// the picture looked at and shown when a frame is due, and the host's input handed to the
// machine where the program waits. A host is an adapter that gives the loop its screen, its
// sound and its events; it forwards the machine's BeforeTimePasses to the loop.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/host/display_watch.h"
#include "platform/host/pacer.h"
#include "platform/host/picture_cache.h"
#include "platform/host/wall_clock.h"
#include "platform/machine.h"

namespace platform {

class HostAdapter {
 public:
  virtual ~HostAdapter() = default;

  // How often, in machine time, a game loop that never halts still reaches the host.
  virtual Clocks PaceInterval() = 0;
  // True when the program's waits keep that tick too, so that a wait is woken that often.
  virtual bool PacesWaits() = 0;
  // Takes the sound the machine rendered up to now and plays it.
  virtual void PlaySound() = 0;
  // The picture must be drawn again though it has not changed (the window was uncovered).
  virtual bool RepaintPending() = 0;
  // `fresh_rows` marks the rows of `frame` that may differ from the frame before.
  virtual void Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) = 0;
  // Asked only where the program waits: brings the host's input and closes in; true when the
  // machine has some to take.
  virtual bool InputWaiting(int64_t wall_micros) = 0;
  // One clock after the wait that found input, where the program still waits: gives it to
  // the machine, at the machine time it has reached.
  virtual void HandOver() = 0;
  // Gives the processor up for `milliseconds`; where the program waits, back sooner when
  // input comes.
  virtual void Wait(int milliseconds, bool program_waits) = 0;
  // The shortest sleep, in whole milliseconds. Longer than the machine's lead, it lets the
  // machine fall behind the wall clock and catch up in one run, so that a program halting
  // at the sample rate wakes the host once a sleep rather than once a millisecond.
  virtual int ShortestSleepMs() { return 1; }
  // While sound plays: how long, in microseconds, the host may sleep before its queue runs
  // short of what the sound device takes; kNoSoundQueued when nothing it queued is heard.
  virtual int64_t SoundRoomMicros() { return kNoSoundQueued; }
  static constexpr int64_t kNoSoundQueued = INT64_MAX;
  virtual int64_t WallNow() { return WallMicros(); }
};

class PacedLoop {
 public:
  PacedLoop(Machine& machine, HostAdapter& adapter) : machine_(machine), adapter_(adapter) {}

  // Machine time runs `speed` times faster than the wall clock (a replay), from now on.
  void SetSpeed(int speed) {
    pacer_.SetSpeed(speed);
    pacer_.Start(machine_.now(), adapter_.WallNow());
  }
  // Paces the machine from its time now on, showing at most a frame every `frame_period`.
  void Start(int64_t frame_period_micros);
  // The machine's own: the program waits, and machine time is about to jump from `now`.
  void BeforeTimePasses(Clocks now);

 private:
  void PaceTick(Clocks when);
  void PushPaceTick(Clocks after);
  // Serves the host until the wall clock reaches machine time `target`, or, where the
  // program waits (`program_waits`: it has halted, not only run on), the machine has input
  // to take.
  void WaitFor(Clocks target, bool program_waits);
  // The sound when a piece is due, a frame if one is; true when input waits for the machine to take it.
  bool Serve(int64_t wall, bool program_waits);
  // Microseconds to sleep, at least `until_target`, with the sound just taken.
  int64_t SleepLength(int64_t until_target);
  void PlaySound();
  bool TakeInput(int64_t wall);
  bool InputLookDue(int64_t wall) const;
  // A frame when the picture changed and one is due.
  void ShowPicture(int64_t wall, bool program_waits, int64_t ahead = 0);
  bool LookDue(int64_t wall);
  // Microseconds from `wall` to the next look at the picture that may show a change.
  int64_t UntilNextLook(int64_t wall);
  void PresentFrame(int64_t wall);

  Machine& machine_;
  HostAdapter& adapter_;
  Pacer pacer_;
  DisplayWatch watch_;
  PictureCache picture_;
  int64_t frame_period_ = 0;
  int64_t next_frame_ = 0;      // the earliest time for the next frame
  int64_t next_full_look_ = 0;  // the next look that compares the screen though nothing marked it
  bool frame_pending_ = false;  // the picture changed since the last frame
  Clocks watched_at_ = 0;       // the machine time of the last look at the picture
  Clocks sound_taken_at_ = 0;   // the machine time the sound was last taken
  Scheduler::EventId pace_event_ = 0;
  Clocks pace_at_ = 0;  // when the pace tick comes
  bool hand_over_due_ = false;
  int64_t input_looked_at_ = 0;  // the wall time the host's input was last looked for
  bool slept_ = true;            // the host slept since that look
  Clocks run_on_until_ = 0;      // the machine may run on to here before the host looks again
};

}  // namespace platform
