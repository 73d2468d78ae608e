#include "platform/web/web_host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/audio_drift.h"
#include "platform/host/frame_diff.h"
#include "platform/host/wall_clock.h"
#include "platform/pointer_overlay.h"
#include "platform/web/page.h"
#include "shell/main_line.h"

namespace platform::web {
namespace {

// A game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);
// Browsers draw at the display's rate, which is 60 Hz nearly everywhere.
constexpr int64_t kFramePeriodMicros = 1000000 / 60;
// Sound goes to the page in pieces of at least this many samples: the sample player halts
// 22,000 times a second, and each piece is a message to the audio thread.
constexpr size_t kSoundPiece = 240;  // 5 ms
// The audio thread starts after this much sound; with the context's own output latency it
// makes the desktop's 20 to 30 ms.
constexpr int kCushionSamples = 960;  // 20 ms
constexpr int kMaxQueuedSamples = 3 * kCushionSamples;

}  // namespace

// The page can always make sound; until the player's first key or click it is only not heard.
PageHost::PageHost(const MachineConfig& config) : machine_(config, *this), input_(machine_) {
  machine_.speaker().SetEnabled(true);
}

void PageHost::Run() {
  krablo_page_start();
  pacer_.Start(machine_.now(), WallMicros());
  machine_.scheduler().At(machine_.now() + kPaceInterval, [this](Clocks when) { PaceTick(when); });
  KrabloMain();
}

void PageHost::PaceTick(Clocks when) {
  WaitFor(when);
  machine_.scheduler().At(when + kPaceInterval, [this](Clocks at) { PaceTick(at); });
}

void PageHost::BeforeTimePasses(Clocks /*now*/, Clocks next) { WaitFor(next); }

void PageHost::WaitFor(Clocks target) {
  for (;;) {
    const int64_t wall = WallMicros();
    pacer_.CatchUp(machine_.now(), wall);
    if (Serve(wall)) return;
    // The page's timers come in whole milliseconds: less than one to go is near enough.
    int64_t wait = pacer_.WaitBefore(target, wall);
    if (wait < 1000) return;
    if (frame_pending_ && next_frame_ > wall) wait = std::min(wait, next_frame_ - wall);
    krablo_page_wait(std::max(1, static_cast<int>(wait / 1000)));
  }
}

bool PageHost::Serve(int64_t wall) {
  const bool handed = input_.TakeEvents();
  PlaySound();
  // The picture changes only while the machine runs, and it is looked at no more often than
  // a frame can be shown.
  if (!frame_pending_ && machine_.now() != watched_at_ && wall >= next_frame_) {
    watched_at_ = machine_.now();
    frame_pending_ = watch_.Changed(machine_);
  }
  if (frame_pending_ && wall >= next_frame_) PresentFrame(wall);
  return handed;
}

void PageHost::PlaySound() {
  machine_.TakeAudio(samples_);
  if (samples_.size() < kSoundPiece) return;
  const int queued = krablo_page_audio_queued();
  if (queued >= 0) {
    // Kept between half and twice the cushion, so that only a drift of the audio clock
    // against the page's brings a correction.
    const std::vector<int16_t> fitted =
        FitToQueue(samples_, queued, {kCushionSamples / 2, 2 * kCushionSamples});
    const int room = std::max(kMaxQueuedSamples - queued, 0);
    const int count = std::min(static_cast<int>(fitted.size()), room);
    if (count > 0) krablo_page_play(fitted.data() + fitted.size() - count, count, kCushionSamples);
  }
  samples_.clear();
}

// Only the rows that changed since the last frame are copied to the canvas.
void PageHost::PresentFrame(int64_t wall) {
  frame_pending_ = false;
  next_frame_ = wall + kFramePeriodMicros;
  RenderDisplay(machine_.video(), frame_);
  DrawPointer(machine_.mouse(), frame_);
  for (const Rect& band : ChangedBands(shown_, frame_)) {
    krablo_page_show(frame_.rgb.data(), frame_.width, frame_.height, band.x, band.y, band.width, band.height);
  }
  std::swap(shown_, frame_);
}

void PageHost::ConsoleOutput(std::string_view text) {
  krablo_page_console(text.data(), static_cast<int>(text.size()));
}

void PageHost::ProgramEnded(int code) {
  krablo_page_ended(code);
  std::exit(code);
}

}  // namespace platform::web
