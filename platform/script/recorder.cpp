#include "platform/script/recorder.h"

#include "platform/script/script_commands.h"
#include "platform/script/script_time.h"

namespace platform::script {

Recorder::~Recorder() { Close("the recording stopped"); }

bool Recorder::Open(const std::string& path, uint32_t seed, const std::vector<std::string>& command_line) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) return false;
  std::fprintf(file_, "%s\n%c recorded by krablo", SeedCommand(seed).c_str(), words::kComment);
  if (!command_line.empty()) std::fputs(" with the game's words:", file_);
  for (const std::string& word : command_line) std::fprintf(file_, " %s", word.c_str());
  std::fputc('\n', file_);
  std::fflush(file_);
  return true;
}

void Recorder::Note(Clocks when, std::string_view command) {
  if (file_ == nullptr) return;
  if (when > time_) {
    std::fprintf(file_, "%s\n", AtCommand(when).c_str());
    time_ = when;
  }
  std::fwrite(command.data(), 1, command.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void Recorder::Key(Clocks when, platform::Key key, bool pressed) { Note(when, KeyCommand(key, pressed)); }

void Recorder::Close(std::string_view how) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%c %.*s at %s\n", words::kComment, static_cast<int>(how.size()), how.data(),
               ScriptTime(time_).c_str());
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform::script
