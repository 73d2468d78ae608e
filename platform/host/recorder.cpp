#include "platform/host/recorder.h"

namespace platform {
namespace {

// Every key the desktop sends has a name in the script.
std::string_view KeyName(Key key) {
  for (std::string_view name : KeyNames()) {
    if (KeyFromName(name) == key) return name;
  }
  return {};
}

}  // namespace

Recorder::~Recorder() { Close("the recording stopped"); }

bool Recorder::Open(const std::string& path, uint32_t seed, const std::vector<std::string>& command_line) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) return false;
  std::fprintf(file_, "seed %u\n# recorded by krablo", seed);
  if (!command_line.empty()) std::fputs(" with the game's words:", file_);
  for (const std::string& word : command_line) std::fprintf(file_, " %s", word.c_str());
  std::fputc('\n', file_);
  std::fflush(file_);
  return true;
}

void Recorder::Note(Clocks when, std::string_view command) {
  if (file_ == nullptr) return;
  if (when > time_) {
    std::fprintf(file_, "at %s\n", ScriptTime(when).c_str());
    time_ = when;
  }
  std::fwrite(command.data(), 1, command.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void Recorder::Key(Clocks when, platform::Key key, bool pressed) {
  Note(when, (pressed ? "down " : "up ") + std::string(KeyName(key)));
}

void Recorder::Close(std::string_view how) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "# %.*s at %s\n", static_cast<int>(how.size()), how.data(), ScriptTime(time_).c_str());
  std::fclose(file_);
  file_ = nullptr;
}

// Four decimals of a millisecond are 0.06 of a clock at most: rounding the time back to
// clocks gives the same clock.
std::string ScriptTime(Clocks time) {
  char text[40];
  std::snprintf(text, sizeof text, "%.4fms", static_cast<double>(time) * 1000.0 / static_cast<double>(kPitHz));
  return text;
}

}  // namespace platform
