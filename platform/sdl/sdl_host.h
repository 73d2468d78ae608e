// The desktop host: the program on a machine paced to the wall clock, its picture in a
// window, its sound on the loudspeaker, the desktop's keyboard and mouse as the PC's.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/script/script.h"
#include "platform/machine.h"
#include "platform/host/display_watch.h"
#include "platform/sdl/options.h"
#include "platform/host/pacer.h"
#include "platform/host/picture_cache.h"
#include "platform/script/recorder.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_wait.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/settings.h"

namespace platform::sdl {

class DesktopHost : public Host {
 public:
  // The window is opened by Open; the machine is powered on with `config`.
  explicit DesktopHost(const MachineConfig& config);

  bool Open(const DesktopOptions& options, const DesktopSettings& settings);
  // Writes the run to `path` as it is played; false when the file cannot be written.
  bool Record(const std::string& path);
  // Plays `script` in place of the desktop's input, `speed` times faster than real time.
  void Replay(const std::vector<script::ScriptAction>& script, int speed);
  [[noreturn]] void Run();

  void BeforeTimePasses(Clocks now, Clocks next) override;
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

 private:
  void PaceTick(Clocks when);
  // A game loop that never halts still reaches the host this often; one that halts is never
  // woken for it.
  void PushPaceTick(Clocks after);
  // Serves the desktop until the wall clock reaches machine time `target`, or, where the
  // program waits (`program_waits`: it has halted, not only run on), the machine has input
  // to take.
  void WaitFor(Clocks target, bool program_waits);
  // Sound and a frame if one is due; true when input waits for the machine to take it.
  bool Serve(int64_t wall, bool program_waits);
  void PlaySound();
  // A frame when the picture changed and one is due.
  void ShowPicture(int64_t wall, bool program_waits);
  // Hands the desktop's input and closes to the machine, at the machine time it has reached.
  void HandOver();
  void HandleEvent(const SDL_Event& event);
  void PresentFrame(int64_t wall);
  // F12: the picture as shown, into the pictures folder; one line on standard error says where.
  void TakeScreenshot();

  Window window_;
  EventWait events_;
  AudioOut audio_;
  Machine machine_;
  script::Recorder recorder_;
  DesktopInput input_;
  Pacer pacer_;
  DisplayWatch watch_;
  PictureCache picture_;
  std::vector<int16_t> samples_;
  int64_t frame_period_ = 0;
  int64_t next_frame_ = 0;   // the earliest time for the next frame
  bool frame_pending_ = false;  // the picture changed since the last frame
  Clocks watched_at_ = 0;       // the machine time of the last look at the picture
  Scheduler::EventId pace_event_ = 0;
  bool hand_over_due_ = false;
  bool replaying_ = false;
  unsigned close_signals_served_ = 0;
  bool window_closed_ = false;  // the close button, since the last hand-over
  bool display_gone_ = false;   // the window or its display, seen gone
};

}  // namespace platform::sdl
