// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/runner.h"

#include <cerrno>
#include <cstdlib>

#include "platform/close_signals.h"
#include "platform/display.h"
#include "platform/files/host_files.h"
#include "platform/files/png_writer.h"
#include "platform/headless/game_lines.h"
#include "platform/pointer_overlay.h"
#include "platform/script/script_input.h"
#include "shell/main_line.h"

namespace platform::headless {

using files::Reason;
using files::WavStream;
using script::ScriptAction;
using script::ScriptReader;

namespace {

constexpr int kPoweredOff = 124;

std::vector<uint8_t> DumpBytes(const Video& video) {
  std::vector<uint8_t> bytes(video.frame_buffer(), video.frame_buffer() + 64000);
  bytes.insert(bytes.end(), video.dac().begin(), video.dac().end());
  return bytes;
}

std::string MachineTimeText(Clocks when) { return std::to_string(when / kPitHz) + "s of machine time"; }

// Seconds to the millisecond, without the zeros after the last digit that counts: "3600s", "2.25s".
std::string SecondsText(Clocks when) {
  const Clocks ms = (when * 1000 + kPitHz / 2) / kPitHz;
  std::string text = std::to_string(ms / 1000);
  if (const Clocks fraction = ms % 1000; fraction != 0) {
    std::string digits = std::to_string(1000 + fraction).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text + "s";
}

}  // namespace

Runner::Runner(const Options& options) : options_(options), machine_(options.machine, *this) {
  if (!options_.audio.empty()) {
    if (!audio_.Open(options_.audio, Speaker::kSampleRate)) {
      error_ = "cannot write " + options_.audio + ": " + audio_.error();
    }
    machine_.SetSpeakerEnabled(true);
  }
  if (!options_.trace.empty()) {
    std::string reason;
    trace_ = files::OpenOutput(options_.trace, false, reason);
    if (trace_ == nullptr) error_ = "cannot write " + options_.trace + ": " + reason;
  }
  if (trace_ != nullptr) machine_.SetTrace([this](std::string_view line) { TraceLine(line); });
  if (!options_.games.empty()) {
    std::string reason;
    games_ = files::OpenOutput(options_.games, false, reason);
    if (games_ == nullptr) error_ = "cannot write " + options_.games + ": " + reason;
  }
}

Runner::~Runner() {
  if (trace_ != nullptr) std::fclose(trace_);
  if (games_ != nullptr) std::fclose(games_);
}

void Runner::Run(ScriptReader& script) {
  // A bad line ends the run after the actions before it.
  script_.emplace(
      machine_, script, [this](const ScriptAction& action) { Perform(action); },
      [this](const script::ScriptError& error) {
        std::fprintf(stderr, "krablo-headless: script line %d: %s\n", error.line, error.message.c_str());
        Finish(kUsageErrorStatus);
      });
  script_->Start();
  // What the script does at the very time the machine goes off still happens: the machine
  // goes off after the input of that time.
  machine_.scheduler().At(options_.until, [this](Clocks when) {
    machine_.scheduler().At(when, [this](Clocks) { Finish(kPoweredOff); });
  });
  if (!options_.audio.empty()) machine_.scheduler().At(kPitHz, [this](Clocks when) { SaveAudio(when); });
  KrabloMain();
}

// The sound goes to its file a second of machine time at a time.
void Runner::SaveAudio(Clocks when) {
  if (AppendAudio() == WavStream::State::Failed) WriteFailed(options_.audio, audio_.error());
  machine_.scheduler().At(when + kPitHz, [this](Clocks next) { SaveAudio(next); });
}

// The sound so far into the file, until the file is full; the run goes on without it then.
WavStream::State Runner::AppendAudio() {
  audio_buffer_.clear();
  machine_.TakeAudio(audio_buffer_);
  const WavStream::State before = audio_.state();
  const WavStream::State after = audio_.Append(audio_buffer_);
  if (after == WavStream::State::Full && before != after) {
    std::fprintf(stderr, "krablo-headless: %s holds the most sound a WAV file can, 4 GB: it ends at %s\n",
                 options_.audio.c_str(), MachineTimeText(machine_.now()).c_str());
  }
  return after;
}

void Runner::Perform(const ScriptAction& action) {
  if (script::PerformInput(machine_, action)) return;
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::Shot:
    case Kind::Dump: SaveScreen(action); break;
    default: break;
  }
}

void Runner::SaveScreen(const ScriptAction& action) {
  std::vector<uint8_t> bytes;
  if (action.kind == ScriptAction::Kind::Dump) {
    bytes = DumpBytes(machine_.video());
  } else {
    RgbImage image;
    RenderDisplay(machine_.video(), image);
    DrawPointer(machine_.mouse(), image);
    bytes = files::EncodePng(image);
  }
  std::string reason;
  if (!files::WriteOutputFile(action.file, bytes, reason)) WriteFailed(action.file, reason);
}

void Runner::TraceLine(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), trace_) != line.size() || std::fputc('\n', trace_) == EOF) {
    WriteFailed(options_.trace, Reason(errno));
  }
}

// A signal reaches the program as the window's close does.
void Runner::BeforeTimePasses(Clocks, Clocks) {
  const unsigned signals = CloseSignalsCaught();
  if (signals == close_signals_served_) return;
  close_signals_served_ = signals;
  machine_.RequestClose();
}

void Runner::ConsoleOutput(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) WriteFailed("standard output", Reason(errno));
}

void Runner::ProgramEnded(int code) { Finish(code); }

// Each game is out as soon as it ends: a run killed later still has it on record.
void Runner::GameEnded(const GameReport& report) {
  if (games_ == nullptr) return;
  const std::string line = GameLine(report);
  if (std::fwrite(line.data(), 1, line.size(), games_) != line.size() || std::fflush(games_) != 0) {
    WriteFailed(options_.games, Reason(errno));
  }
}

void Runner::WriteFailed(const std::string& file, const std::string& reason) {
  ReportWriteFailure(file, reason);
  if (file == options_.trace && trace_ != nullptr) {
    std::fclose(trace_);  // what it still holds cannot get out either
    trace_ = nullptr;
    machine_.SetTrace(nullptr);
  }
  Finish(kUsageErrorStatus);
}

void Runner::ReportWriteFailure(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "krablo-headless: cannot write %s: %s\n", file.c_str(), reason.c_str());
}

void Runner::Finish(int status) {
  if (!finishing_) {
    finishing_ = true;
    // Standard output is the program's alone; a run with no script says what it was beside it.
    if (options_.script.empty() && status != kUsageErrorStatus) {
      std::fprintf(stderr, "krablo-headless: no script: the machine ran until %s with no input\n",
                   SecondsText(machine_.now()).c_str());
    }
    if (!SaveTheRest()) status = kUsageErrorStatus;
  }
  std::exit(status);
}

// The last of the sound, the trace and the console; false, with a message, where one failed.
bool Runner::SaveTheRest() {
  bool saved = true;
  if (!options_.audio.empty()) {
    const bool failed_before = audio_.state() == WavStream::State::Failed;
    if (!failed_before) AppendAudio();
    if (!audio_.Close()) {
      if (!failed_before) ReportWriteFailure(options_.audio, audio_.error());
      saved = false;
    }
  }
  if (std::ferror(stdout)) {
    saved = false;  // said when it failed
  } else if (std::fflush(stdout) != 0) {
    ReportWriteFailure("standard output", Reason(errno));
    saved = false;
  }
  if (trace_ != nullptr && std::fflush(trace_) != 0) {
    ReportWriteFailure(options_.trace, Reason(errno));
    saved = false;
  }
  return saved;
}

}  // namespace platform::headless
