// The desktop host: the program on a machine paced to the wall clock, its picture in a
// window, its sound on the loudspeaker, the desktop's keyboard and mouse as the PC's.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/machine.h"
#include "platform/host/display_watch.h"
#include "platform/sdl/options.h"
#include "platform/host/pacer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_wait.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

class DesktopHost : public Host {
 public:
  // The window is opened by Open; the machine is powered on with `config`.
  explicit DesktopHost(const MachineConfig& config);

  bool Open(const DesktopOptions& options);
  [[noreturn]] void Run();

  void BeforeTimePasses(Clocks now, Clocks next) override;
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

 private:
  void PaceTick(Clocks when);
  // Serves the desktop until the wall clock reaches machine time `target`, or the machine
  // has input to react to; `program_waits` when the program has halted, not only run on.
  void WaitFor(Clocks target, bool program_waits);
  // Events, sound and a frame if one is due; true when the machine has something to react to.
  bool Serve(int64_t wall, bool program_waits);
  void PlaySound();
  void HandleEvent(const SDL_Event& event);
  void PresentFrame(int64_t wall);

  Window window_;
  EventWait events_;
  AudioOut audio_;
  Machine machine_;
  DesktopInput input_;
  Pacer pacer_;
  DisplayWatch watch_;
  RgbImage frame_;
  std::vector<int16_t> samples_;
  int64_t frame_period_ = 0;
  int64_t next_frame_ = 0;   // the earliest time for the next frame
  bool frame_pending_ = false;  // the picture changed since the last frame
  Clocks watched_at_ = 0;       // the machine time of the last look at the picture
  int64_t last_pump_ = 0;  // when the X server was last asked for events
  unsigned close_signals_served_ = 0;
  bool window_closed_ = false;  // the close button, since the last look
  bool display_gone_ = false;   // the window or its display, seen gone
};

}  // namespace platform::sdl
