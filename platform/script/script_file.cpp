// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_file.h"

#include <cerrno>

#include "platform/close_signals.h"
#include "platform/files/host_files.h"
#include "platform/script/script.h"

namespace platform::script {

// Opens a script and, for a file, parses it once with a throwaway ScriptReader to find errors
// before the run.
std::FILE* OpenScript(const std::string& path, std::string& error) {
  if (path == "-") return stdin;
  return files::OpenInput(path, error);
}

ScriptCheck CheckScriptFile(std::FILE* file, std::string& error) {
  if (file == stdin) return ScriptCheck::Good;
  const unsigned signals = CloseSignalsCaught();
  ScriptReader check(file);
  while (check.Next()) {
  }
  // Asked before error(): a close signal ends Next without an error, so a half-read file would
  // otherwise pass as good.
  if (CloseSignalsCaught() != signals) return ScriptCheck::Interrupted;
  if (check.error()) {
    error = "line " + std::to_string(check.error()->line) + ": " + check.error()->message;
    return ScriptCheck::Bad;
  }
  // Needed because the loop above has read the stream to its end.
  if (std::fseek(file, 0, SEEK_SET) == 0) return ScriptCheck::Good;
  error = "cannot be read again: " + files::Reason(errno);
  return ScriptCheck::Bad;
}

}  // namespace platform::script
