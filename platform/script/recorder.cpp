// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/recorder.h"

#include <cerrno>
#include <utility>

#include "platform/files/host_files.h"
#include "platform/script/script_commands.h"
#include "platform/script/script_time.h"

namespace platform::script {

// Writes a run to a file as script lines while it happens. Open writes the header, Note and Key
// add the inputs, and Close adds the last comment. Each line goes through WriteLine, and a write
// that fails goes to Fail, which closes the file. A null file_ is the shared stop sign: after
// Close or Fail, later notes and the destructor's Close do nothing.
Recorder::~Recorder() { Close("the recording stopped"); }

bool Recorder::Open(const std::string& path, const std::string& kept_apart, uint32_t seed,
                    const std::vector<std::string>& command_line, std::string& error) {
  file_ = files::OpenOutput(path, true, error, kept_apart);
  if (file_ == nullptr) return false;
  WriteLine(SeedCommand(seed));
  WriteLine(std::string(1, words::kComment) + " recorded by krablo");
  WriteLine(WordsCommand(command_line));
  if (failed_) error = failure_;
  return !failed_;
}

void Recorder::Note(Clocks when, std::string_view command) {
  if (file_ == nullptr) return;
  // An at line is written only when the time moves on: two keys at one time share it, and notes at
  // time 0 need none.
  if (when > time_) {
    WriteLine(AtCommand(when));
    time_ = when;
  }
  WriteLine(command);
}

void Recorder::Key(Clocks when, platform::Key key, bool pressed) { Note(when, KeyCommand(key, pressed)); }

void Recorder::Close(std::string_view how) {
  if (file_ == nullptr) return;
  WriteLine(std::string(1, words::kComment) + " " + std::string(how) + " at " + ScriptTime(time_));
  // file_ is cleared before fclose, so Fail cannot close the same stream twice.
  std::FILE* file = std::exchange(file_, nullptr);
  if (file != nullptr && std::fclose(file) != 0) Fail(errno);
}

void Recorder::WriteLine(std::string_view line) {
  if (file_ == nullptr) return;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF ||
      std::fflush(file_) != 0) {
    Fail(errno);
  }
}

// What was written after a failed write could not be replayed: nothing more is.
void Recorder::Fail(int error_number) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (failed_) return;
  failed_ = true;
  failure_ = files::Reason(error_number);
  if (report_) report_(failure_);
}

}  // namespace platform::script
