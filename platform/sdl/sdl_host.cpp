// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_host.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <poll.h>

#include "platform/close_signals.h"
#include "platform/script/script_commands.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_display_loss.h"
#include "scores/score_file.h"
#include "shell/main_line.h"

namespace platform::sdl {
namespace {

// A game loop that never halts still reaches the host this often in machine time.
constexpr Clocks kPaceInterval = ClocksFromMs(5);

// Without a display the host sleeps plainly; a signal still ends the sleep.
void SleepWithoutDisplay(int milliseconds) { poll(nullptr, 0, milliseconds); }

}  // namespace

DesktopHost::DesktopHost(const MachineConfig& config)
    : machine_(config, *this), loop_(machine_, *this), input_(machine_, window_) {}

bool DesktopHost::Record(const std::string& path, std::string& error) {
  const MachineConfig& config = machine_.config();
  const std::string score_file = config.file_directory + "/" + kScoreFileName;
  if (!recorder_.Open(path, score_file, config.time_of_day_ticks, config.command_line, error)) return false;
  recorder_.OnFailure([path](const std::string& reason) {
    std::fprintf(stderr, "krablo: cannot write %s: %s: the recording stops here\n", path.c_str(), reason.c_str());
  });
  input_.RecordTo(&recorder_);
  return true;
}

void DesktopHost::Replay(script::ScriptReader& script, const std::string& name, int speed) {
  replaying_ = true;
  replay_.emplace(machine_, loop_, script, [this, name](const script::ScriptError& error) {
    std::fprintf(stderr, "krablo: %s line %d: %s\n", name.c_str(), error.line, error.message.c_str());
    ProgramEnded(kUsageErrorStatus);
  });
  replay_->SetSpeed(speed);
}

void DesktopHost::SendTo(std::unique_ptr<HallRun> hall) { hall_ = std::move(hall); }

void DesktopHost::GameEnded(const GameReport& /*report*/) {
  // A recording that stopped at a failed write lacks the game: nothing of it is sent.
  if (!hall_ || recorder_.failed()) return;
  // The recording reaches the game over, however long after the last key it came: the hall
  // replays it to its last line.
  recorder_.Note(machine_.now(), std::string(1, script::words::kComment) + " game over");
  hall_->GameOver();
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
  machine_.SetSpeakerEnabled(settings.sound && audio_.Open());
  // Without SDL's game controllers the game plays from the keyboard alone.
  GamePads::Start();
  return true;
}

void DesktopHost::Run() {
  if (replay_) replay_->Start();
  loop_.Start(1000000 / window_.refresh_rate());
  KrabloMain();
}

Clocks DesktopHost::PaceInterval() { return kPaceInterval; }

void DesktopHost::PlaySound() {
  machine_.TakeAudio(samples_);
  audio_.Play(samples_);
  samples_.clear();
}

void DesktopHost::Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) {
  if (!DisplayLost()) window_.Present(frame, fresh_rows);
}

bool DesktopHost::InputWaiting(int64_t wall_micros) {
  if (!DisplayLost()) events_.Pump(wall_micros, input_.pads_plugged());
  const bool closing = CloseSignalsCaught() != close_signals_served_ || window_closed_;
  return closing || (!display_gone_ && EventsQueued());
}

void DesktopHost::Wait(int milliseconds, bool program_waits) {
  if (DisplayLost()) {
    SleepWithoutDisplay(milliseconds);
  } else if (!program_waits) {
    // A loop that never halts takes no input: it only keeps its pace.
    SDL_Delay(static_cast<Uint32>(milliseconds));
  } else {
    events_.Wait(milliseconds);
  }
}

bool DesktopHost::DisplayLost() {
  if (!display_gone_ && DisplayGone()) {
    display_gone_ = true;
    window_closed_ = true;
  }
  return display_gone_;
}

void DesktopHost::HandOver() {
  if (!DisplayLost()) {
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
  recorder_.Note(machine_.now(), script::words::kClose);
  machine_.RequestClose();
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
  if (recorder_.failed()) code = kUsageErrorStatus;
  if (hall_) hall_->Finish();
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
