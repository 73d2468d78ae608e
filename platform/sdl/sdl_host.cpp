#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <poll.h>

#include "platform/close_signals.h"
#include "platform/script/script_input.h"
#include "platform/host/wall_clock.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_display_loss.h"
#include "shell/main_line.h"

namespace platform::sdl {
namespace {

// A game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);

// Without a display the host sleeps plainly; a signal still ends the sleep.
void SleepWithoutDisplay(int milliseconds) { poll(nullptr, 0, milliseconds); }

}  // namespace

DesktopHost::DesktopHost(const MachineConfig& config) : machine_(config, *this), input_(machine_, window_) {}

bool DesktopHost::Record(const std::string& path) {
  if (!recorder_.Open(path, machine_.config().time_of_day_ticks, machine_.config().command_line)) return false;
  input_.RecordTo(&recorder_);
  return true;
}

void DesktopHost::Replay(const std::vector<script::ScriptAction>& script, int speed) {
  replaying_ = true;
  pacer_.SetSpeed(speed);
  // The sound would come faster than the loudspeaker plays it.
  if (speed > 1) machine_.SetSpeakerEnabled(false);
  for (const platform::script::ScriptAction& action : script) {
    platform::script::AtInputTime(machine_, action.when,
                                  [this, action] { platform::script::PerformInput(machine_, action); });
  }
}

bool DesktopHost::Open(const DesktopOptions& options, const DesktopSettings& settings) {
  if (!window_.Open(options.scale, options.fullscreen)) return false;
  input_.UseMaps(settings.keys, settings.pads);
  input_.OnScreenshotKey([this] { TakeScreenshot(); });
  audio_.SetVolume(settings.volume);
  events_.Attach(window_.sdl_window());
  WatchDisplay(window_.sdl_window());
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  frame_period_ = 1000000 / window_.refresh_rate();
  machine_.SetSpeakerEnabled(settings.sound && audio_.Open());
  // Without SDL's game controllers the game plays from the keyboard alone.
  GamePads::Start();
  return true;
}

void DesktopHost::Run() {
  pacer_.Start(machine_.now(), WallMicros());
  PushPaceTick(machine_.now());
  KrabloMain();
}

void DesktopHost::PaceTick(Clocks when) {
  WaitFor(when, false);
  PushPaceTick(when);
}

void DesktopHost::PushPaceTick(Clocks after) {
  machine_.scheduler().Cancel(pace_event_);
  pace_event_ = machine_.scheduler().At(after + kPaceInterval, [this](Clocks when) { PaceTick(when); });
}

void DesktopHost::BeforeTimePasses(Clocks now, Clocks next) {
  // The program waits for what comes next: the wall clock is the machine's pace until then.
  machine_.scheduler().Cancel(pace_event_);
  next = machine_.scheduler().NextTime().value_or(now);
  WaitFor(next, true);
  PushPaceTick(std::max(now, next));
}

void DesktopHost::WaitFor(Clocks target, bool program_waits) {
  for (;;) {
    const int64_t wall = WallMicros();
    pacer_.CatchUp(machine_.now(), wall);
    if (Serve(wall, program_waits)) return;
    // Waits come in whole milliseconds: less than one to go is near enough.
    int64_t wait = pacer_.WaitBefore(target, wall);
    if (wait < 1000) return;
    // A picture changed, or one the machine may have changed since the last look, is due
    // when the next frame is.
    const bool look_due = frame_pending_ || machine_.now() != watched_at_;
    if (look_due && next_frame_ > wall) wait = std::min(wait, next_frame_ - wall);
    const int wait_ms = std::max(1, static_cast<int>(wait / 1000));
    if (display_gone_) {
      SleepWithoutDisplay(wait_ms);
    } else if (!program_waits) {
      // A loop that never halts takes no input: it only keeps its pace.
      SDL_Delay(static_cast<Uint32>(wait_ms));
    } else {
      events_.Wait(wait_ms);
    }
  }
}

// Input goes to the machine in an event one clock on, so that the machine takes it where it
// waits and a replay, whose events come at their times, gives it to the machine at the same
// point of the program.
bool DesktopHost::Serve(int64_t wall, bool program_waits) {
  // The window or the display gone is the window's close, once; the display is not touched again.
  if (!display_gone_ && DisplayGone()) {
    display_gone_ = true;
    window_closed_ = true;
  }
  PlaySound();
  if (!display_gone_) ShowPicture(wall, program_waits);
  if (!program_waits || hand_over_due_) return false;
  if (!display_gone_) events_.Pump(wall, input_.pads_plugged());
  const bool closing = CloseSignalsCaught() != close_signals_served_ || window_closed_;
  if (!closing && (display_gone_ || !EventsQueued())) {
    return false;
  }
  hand_over_due_ = true;
  machine_.scheduler().At(machine_.now() + 1, [this](Clocks) { HandOver(); });
  return true;
}

// The picture changes only while the machine runs, and it runs only while time passes; it is
// looked at no more often than a frame can be shown (the sample player halts 22,000 times a
// second). A new mode waits until the program has drawn its first picture in it.
void DesktopHost::ShowPicture(int64_t wall, bool program_waits) {
  const bool settled = watch_.Settled(machine_, program_waits);
  if (settled && !frame_pending_ && machine_.now() != watched_at_ && wall >= next_frame_) {
    watched_at_ = machine_.now();
    frame_pending_ = watch_.Changed(machine_);
  }
  frame_pending_ = frame_pending_ || window_.repaint_pending();
  if (settled && frame_pending_ && wall >= next_frame_) PresentFrame(wall);
}

void DesktopHost::HandOver() {
  hand_over_due_ = false;
  if (!display_gone_) {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(event);
    input_.FlushMotion();
  }
  // Each signal and each click on the close button is a close of its own: one during the
  // exit cuts it short.
  const unsigned signals = CloseSignalsCaught();
  if (signals == close_signals_served_ && !window_closed_) return;
  close_signals_served_ = signals;
  window_closed_ = false;
  recorder_.Note(machine_.now(), "close");
  machine_.RequestClose();
}

void DesktopHost::PlaySound() {
  machine_.TakeAudio(samples_);
  audio_.Play(samples_);
  samples_.clear();
}

void DesktopHost::HandleEvent(const SDL_Event& event) {
  NoticeDisplayEvent(event);
  if (event.type == SDL_QUIT) {
    window_closed_ = true;
    return;
  }
  // A replay's input is the script's alone; the host's own keys still work.
  if (event.type != SDL_WINDOWEVENT) {
    if (!replaying_) {
      input_.Handle(event);
    } else {
      input_.HandleHostKey(event);
    }
    return;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (!replaying_) input_.ReleaseAll();
      break;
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
  picture_.Update(machine_.video(), machine_.mouse());
  window_.Present(picture_.frame(), picture_.fresh_rows());
}

void DesktopHost::TakeScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::fprintf(stderr, "krablo: %s\n", SaveScreenshot(window_.shown(), window_.picture(), local).c_str());
}

void DesktopHost::ConsoleOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void DesktopHost::ProgramEnded(int code) {
  recorder_.Close("the program ended with exit code " + std::to_string(code));
  std::fflush(stdout);
  EndOnDisplayLoss(code);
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
