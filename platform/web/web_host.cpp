#include "platform/web/web_host.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/host/frame_diff.h"
#include "platform/host/wall_clock.h"
#include "platform/web/page.h"
#include "shell/main_line.h"

namespace platform::web {
namespace {

// A silent game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);
// Browsers draw at the display's rate, which is 60 Hz nearly everywhere.
constexpr int64_t kFramePeriodMicros = 1000000 / 60;

}  // namespace

// The page can always make sound; until the player's first key or click it is only not heard.
PageHost::PageHost(const MachineConfig& config) : machine_(config, *this), input_(machine_), sound_(machine_) {
  machine_.SetSpeakerEnabled(true);
}

void PageHost::Run() {
  krablo_page_start();
  pacer_.Start(machine_.now(), WallMicros());
  PushPaceTick(machine_.now());
  KrabloMain();
}

void PageHost::PaceTick(Clocks when) {
  WaitFor(when);
  PushPaceTick(when);
}

void PageHost::PushPaceTick(Clocks after) {
  machine_.scheduler().Cancel(pace_event_);
  const Clocks interval = sound_.Live() ? PageSound::kFeedInterval : kPaceInterval;
  pace_event_ = machine_.scheduler().At(after + interval, [this](Clocks when) { PaceTick(when); });
}

// The program waits for its next event: the page wakes for it, for input, for a frame, and,
// while there is sound to play, every pace tick to render it in time. A silent wait between
// two timer ticks is one turn of the browser.
void PageHost::BeforeTimePasses(Clocks now, Clocks /*next*/) {
  const bool live = sound_.Live();
  if (!live) machine_.scheduler().Cancel(pace_event_);
  WaitFor(machine_.scheduler().NextTime().value_or(now));
  if (!live) PushPaceTick(std::max(now, machine_.scheduler().NextTime().value_or(now)));
}

void PageHost::WaitFor(Clocks target) {
  for (;;) {
    const int64_t wall = WallMicros();
    pacer_.CatchUp(machine_.now(), wall);
    if (Serve(wall)) return;
    // The page's timers come in whole milliseconds: less than one to go is near enough.
    int64_t wait = pacer_.WaitBefore(target, wall);
    if (wait < 1000) return;
    // A picture changed, or one the machine may have changed since the last look, is due
    // when the next frame is.
    const bool look_due = frame_pending_ || machine_.now() != watched_at_;
    if (look_due && next_frame_ > wall) wait = std::min(wait, next_frame_ - wall);
    krablo_page_wait(std::max(1, static_cast<int>(wait / 1000)));
  }
}

bool PageHost::Serve(int64_t wall) {
  const bool handed = input_.TakeEvents();
  sound_.Feed();
  // The picture changes only while the machine runs, and it is looked at no more often than
  // a frame can be shown.
  if (!frame_pending_ && machine_.now() != watched_at_ && wall >= next_frame_) {
    watched_at_ = machine_.now();
    frame_pending_ = watch_.Changed(machine_);
  }
  if (frame_pending_ && wall >= next_frame_) PresentFrame(wall);
  return handed;
}

// Only the rows that changed since the last frame are copied to the canvas, all in one update:
// each update of a desynchronized canvas is a picture of its own for the compositor.
void PageHost::PresentFrame(int64_t wall) {
  frame_pending_ = false;
  next_frame_ = wall + kFramePeriodMicros;
  picture_.Update(machine_.video(), machine_.mouse());
  const RgbImage& frame = picture_.frame();
  std::vector<int32_t> rects;
  for (const Rect& band : ChangedBands(shown_, frame, picture_.fresh_rows())) {
    rects.insert(rects.end(), {band.x, band.y, band.width, band.height});
  }
  const int count = static_cast<int>(rects.size() / 4);
  if (count > 0) krablo_page_show(frame.rgb.data(), frame.width, frame.height, rects.data(), count);
  shown_ = frame;
}

void PageHost::ConsoleOutput(std::string_view text) {
  krablo_page_console(text.data(), static_cast<int>(text.size()));
}

void PageHost::ProgramEnded(int code) {
  krablo_page_ended(code);
  std::exit(code);
}

}  // namespace platform::web
