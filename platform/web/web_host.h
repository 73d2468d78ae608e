// The browser host: the program on a machine paced by the page, its picture on a canvas, its
// sound through Web Audio, the page's keyboard and mouse as the PC's.
#pragma once
#include <cstdint>

#include "platform/display.h"
#include "platform/host/display_watch.h"
#include "platform/host/pacer.h"
#include "platform/host/picture_cache.h"
#include "platform/machine.h"
#include "platform/web/page_sound.h"
#include "platform/web/web_input.h"

namespace platform::web {

class PageHost : public Host {
 public:
  explicit PageHost(const MachineConfig& config);

  [[noreturn]] void Run();

  void BeforeTimePasses(Clocks now, Clocks next) override;
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

 private:
  void PaceTick(Clocks when);
  // A game loop that never halts still reaches the host this often; where the program waits,
  // the tick is kept only while the sound is rendered as time goes, and then comes as often as
  // the sound is fed.
  void PushPaceTick(Clocks after);
  // Gives the browser its turns until the wall clock reaches machine time `target`, or the
  // machine has input to react to.
  void WaitFor(Clocks target);
  // Events, sound and a frame if one is due; true when the machine has something to react to.
  bool Serve(int64_t wall);
  void PresentFrame(int64_t wall);

  Machine machine_;
  PageInput input_;
  PageSound sound_;
  Pacer pacer_;
  DisplayWatch watch_;
  PictureCache picture_;
  RgbImage shown_;
  Scheduler::EventId pace_event_ = 0;
  int64_t next_frame_ = 0;      // the earliest time for the next frame
  bool frame_pending_ = false;  // the picture changed since the last frame
  Clocks watched_at_ = 0;       // the machine time of the last look at the picture
};

}  // namespace platform::web
