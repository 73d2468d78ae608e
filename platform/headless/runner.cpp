#include "platform/headless/runner.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/script_input.h"
#include "platform/pointer_overlay.h"
#include "shell/main_line.h"

namespace platform::headless {
namespace {

constexpr int kPoweredOff = 124;

void WriteDump(const std::string& path, const Video& video) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "krablo-headless: cannot write %s\n", path.c_str());
    return;
  }
  std::fwrite(video.frame_buffer(), 1, 64000, file);
  std::fwrite(video.dac().data(), 1, video.dac().size(), file);
  std::fclose(file);
}

}  // namespace

Runner::Runner(const Options& options) : options_(options), machine_(options.machine, *this) {
  if (!options_.audio.empty()) {
    if (!audio_.Open(options_.audio, Speaker::kSampleRate)) error_ = "cannot write " + options_.audio;
    machine_.speaker().SetEnabled(true);
  }
  if (!options_.trace.empty()) {
    trace_ = std::fopen(options_.trace.c_str(), "w");
    if (trace_ == nullptr) error_ = "cannot write " + options_.trace;
  }
  if (trace_ != nullptr) {
    machine_.SetTrace([this](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), trace_);
      std::fputc('\n', trace_);
    });
  }
}

Runner::~Runner() {
  if (trace_ != nullptr) std::fclose(trace_);
}

void Runner::Run(const std::vector<ScriptAction>& script) {
  for (const ScriptAction& action : script) Schedule(action);
  machine_.scheduler().At(options_.until, [this](Clocks) { Finish(kPoweredOff); });
  if (!options_.audio.empty()) SaveAudio(0);
  KrabloMain();
}

// The sound goes to its file a second of machine time at a time.
void Runner::SaveAudio(Clocks when) {
  audio_buffer_.clear();
  machine_.TakeAudio(audio_buffer_);
  audio_.Append(audio_buffer_);
  machine_.scheduler().At(when + kPitHz, [this](Clocks next) { SaveAudio(next); });
}

void Runner::Schedule(const ScriptAction& action) {
  AtInputTime(machine_, action.when, [this, action] { Perform(action); });
}

void Runner::Perform(const ScriptAction& action) {
  if (PerformInput(machine_, action)) return;
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::Shot: {
      RgbImage image;
      RenderDisplay(machine_.video(), image);
      DrawPointer(machine_.mouse(), image);
      if (!WritePng(action.file, image)) {
        std::fprintf(stderr, "krablo-headless: cannot write %s\n", action.file.c_str());
      }
      break;
    }
    case Kind::Dump: WriteDump(action.file, machine_.video()); break;
    default: break;
  }
}

void Runner::ConsoleOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void Runner::ProgramEnded(int code) { Finish(code); }

void Runner::Finish(int status) {
  if (!options_.audio.empty()) {
    audio_buffer_.clear();
    machine_.TakeAudio(audio_buffer_);
    if (!audio_.Append(audio_buffer_) || !audio_.Close()) {
      std::fprintf(stderr, "krablo-headless: cannot write %s\n", options_.audio.c_str());
    }
  }
  std::fflush(stdout);
  if (trace_ != nullptr) std::fflush(trace_);
  std::exit(status);
}

}  // namespace platform::headless
