// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop host: the program on a machine paced to the wall clock, its picture in a
// window, its sound on the loudspeaker, the desktop's keyboard and mouse as the PC's.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/paced_loop.h"
#include "platform/host/recording_replay.h"
#include "platform/machine.h"
#include "platform/script/recorder.h"
#include "platform/script/script.h"
#include "platform/sdl/hall_run.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_wait.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/settings.h"

namespace platform::sdl {

class DesktopHost : public Host, public HostAdapter {
 public:
  // The window is opened by Open; the machine is powered on with `config`.
  explicit DesktopHost(const MachineConfig& config);

  bool Open(const DesktopOptions& options, const DesktopSettings& settings);
  // Writes the run to `path` as it is played; false, with `error`, when the file cannot be
  // written or is the score file. A write that fails later is said at once, and the program
  // ends with a usage error.
  bool Record(const std::string& path, std::string& error);
  // Plays `script`, read as its time comes, in place of the desktop's input, `speed` times
  // faster than real time.
  void Replay(script::ScriptReader& script, const std::string& name, int speed);
  // Sends the run, recorded already, to a hall of fame at each game over.
  void SendTo(std::unique_ptr<HallRun> hall);
  [[noreturn]] void Run();

  void BeforeTimePasses(Clocks now, Clocks /*next*/) override { loop_.BeforeTimePasses(now); }
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;
  void GameEnded(const GameReport& report) override;

  Clocks PaceInterval() override;
  bool PacesWaits() override { return false; }
  void PlaySound() override;
  bool RepaintPending() override { return !display_gone_ && window_.repaint_pending(); }
  void Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) override;
  bool InputWaiting(int64_t wall_micros) override;
  // Hands the desktop's input and closes to the machine.
  void HandOver() override;
  void Wait(int milliseconds, bool program_waits) override;
  // While no sound plays; while it does, the sleeps are as long as its queue allows.
  int ShortestSleepMs() override { return 4; }
  int64_t SoundRoomMicros() override { return audio_.RoomMicros(); }

 private:
  // The window or the display gone is the window's close, once; the display is not touched
  // again.
  bool DisplayLost();
  void HandleEvent(const SDL_Event& event);
  // F12: the picture as shown, into the pictures folder; one line on standard error says where.
  void TakeScreenshot();

  Window window_;
  EventWait events_;
  AudioOut audio_;
  Machine machine_;
  PacedLoop loop_;
  script::Recorder recorder_;
  std::optional<RecordingReplay> replay_;
  std::unique_ptr<HallRun> hall_;
  DesktopInput input_;
  std::vector<int16_t> samples_;
  bool replaying_ = false;
  unsigned close_signals_served_ = 0;
  bool window_closed_ = false;  // the close button, since the last hand-over
  bool display_gone_ = false;   // the window or its display, seen gone
};

}  // namespace platform::sdl
