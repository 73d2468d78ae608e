#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <poll.h>

#include "platform/close_signals.h"
#include "platform/host/wall_clock.h"
#include "platform/pointer_overlay.h"
#include "platform/sdl/sdl_display_loss.h"
#include "shell/main_line.h"

namespace platform::sdl {
namespace {

// A game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);
// Asking the X server for events costs a handful of system calls: it is done when the wait
// says something came, and this often besides, for what arrives by other ways.
constexpr int64_t kPumpMicros = 16000;
constexpr int64_t kNeverPumped = INT64_MIN / 2;

// Without a display the host sleeps plainly; a signal still ends the sleep.
void SleepWithoutDisplay(int milliseconds) { poll(nullptr, 0, milliseconds); }

}  // namespace

DesktopHost::DesktopHost(const MachineConfig& config) : machine_(config, *this), input_(machine_, window_) {}

bool DesktopHost::Open(const DesktopOptions& options) {
  if (!window_.Open(options.scale, options.fullscreen)) return false;
  events_.Attach(window_.sdl_window());
  WatchDisplay(window_.sdl_window());
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  frame_period_ = 1000000 / window_.refresh_rate();
  machine_.speaker().SetEnabled(audio_.Open());
  // Without SDL's game controllers the game plays from the keyboard alone.
  GamePads::Start();
  return true;
}

void DesktopHost::Run() {
  pacer_.Start(machine_.now(), WallMicros());
  machine_.scheduler().At(machine_.now() + kPaceInterval, [this](Clocks when) { PaceTick(when); });
  KrabloMain();
}

void DesktopHost::PaceTick(Clocks when) {
  WaitFor(when, false);
  machine_.scheduler().At(when + kPaceInterval, [this](Clocks at) { PaceTick(at); });
}

void DesktopHost::BeforeTimePasses(Clocks /*now*/, Clocks next) { WaitFor(next, true); }

void DesktopHost::WaitFor(Clocks target, bool program_waits) {
  for (;;) {
    const int64_t wall = WallMicros();
    pacer_.CatchUp(machine_.now(), wall);
    if (Serve(wall, program_waits)) return;
    // Waits come in whole milliseconds: less than one to go is near enough.
    int64_t wait = pacer_.WaitBefore(target, wall);
    if (wait < 1000) return;
    if (frame_pending_ && next_frame_ > wall) wait = std::min(wait, next_frame_ - wall);
    const int wait_ms = std::max(1, static_cast<int>(wait / 1000));
    if (display_gone_) {
      SleepWithoutDisplay(wait_ms);
    } else if (events_.Wait(wait_ms)) {
      last_pump_ = kNeverPumped;
    }
  }
}

bool DesktopHost::Serve(int64_t wall, bool program_waits) {
  // The window or the display gone is the window's close, once; the display is not touched again.
  if (!display_gone_ && DisplayGone()) {
    display_gone_ = true;
    window_closed_ = true;
  }
  // Each signal and each click on the close button is a close of its own: one during the
  // exit cuts it short.
  const unsigned signals = CloseSignalsCaught();
  if (signals != close_signals_served_ || window_closed_) {
    close_signals_served_ = signals;
    window_closed_ = false;
    machine_.RequestClose();
    return true;
  }
  if (display_gone_) {
    PlaySound();
    return false;
  }
  if (wall - last_pump_ >= kPumpMicros) {
    SDL_PumpEvents();
    last_pump_ = wall;
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(event);
  input_.FlushMotion();
  PlaySound();
  // The picture changes only while the machine runs, and it runs only while time passes; it
  // is looked at no more often than a frame can be shown (the sample player halts 22,000
  // times a second). A new mode waits until the program has drawn its first picture in it.
  const bool settled = watch_.Settled(machine_, program_waits);
  if (settled && !frame_pending_ && machine_.now() != watched_at_ && wall >= next_frame_) {
    watched_at_ = machine_.now();
    frame_pending_ = watch_.Changed(machine_);
  }
  frame_pending_ = frame_pending_ || window_.repaint_pending();
  if (settled && frame_pending_ && wall >= next_frame_) PresentFrame(wall);
  return input_.TakeHanded();
}

void DesktopHost::PlaySound() {
  machine_.TakeAudio(samples_);
  audio_.Play(samples_);
  samples_.clear();
}

void DesktopHost::HandleEvent(const SDL_Event& event) {
  if (input_.Handle(event)) return;
  NoticeDisplayEvent(event);
  if (event.type == SDL_QUIT) {
    window_closed_ = true;
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: input_.ReleaseAll(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED: window_.Repaint(); break;
    default: break;
  }
}

// A change goes to the screen as soon as it is seen, but no sooner than a frame of the display
// after the last one.
void DesktopHost::PresentFrame(int64_t wall) {
  frame_pending_ = false;
  next_frame_ = wall + frame_period_;
  RenderDisplay(machine_.video(), frame_);
  DrawPointer(machine_.mouse(), frame_);
  window_.Present(frame_);
}

void DesktopHost::ConsoleOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void DesktopHost::ProgramEnded(int code) {
  std::fflush(stdout);
  // SDL's video would close a window that has gone, or talk to a display that has: only the
  // rest of SDL is closed then.
  if (DisplayGone()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER);
  } else {
    SDL_Quit();
  }
  std::exit(code);
}

}  // namespace platform::sdl
