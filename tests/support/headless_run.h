// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real programs, krablo-headless on a script, each in a scratch directory of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace krablo_test {

struct HeadlessResult {
  int status = -1;
  std::string output;             // standard output
  std::string errors;             // standard error
  std::vector<std::string> trace;  // trace lines without their time stamps
  std::vector<double> trace_ms;    // the time stamps
  std::string directory;          // where it ran: the score file and any shots are there
  std::shared_ptr<ScratchDirectory> scratch;  // removed with the last result that refers to it
};

// The end of a script on the high-score table: a key there only ends it, and Esc on the title
// screen that comes back leaves.
inline constexpr char kLeaveFromTheTable[] = "press Esc\nwait 1s\npress Esc\n";
// The end of a script whose game is still on: Esc ends the game, a key cuts the look at the
// filled board short, and the program is left from the table that follows.
inline constexpr char kQuitGameAndLeave[] = "press Esc\nwait 3s\npress Space\nwait 1s\npress Esc\nwait 1s\npress Esc\n";

// `options` are extra words for the runner (before "--"); `words` its command line after "--".
HeadlessResult RunHeadless(const std::string& script, const std::vector<std::string>& options = {},
                           const std::vector<std::string>& words = {});

// The program started again where `earlier` ran, on the files it left there.
HeadlessResult RunHeadlessAgain(const HeadlessResult& earlier, const std::string& script,
                                const std::vector<std::string>& options = {});

// The program started in a directory of its own that holds `score_file` as KRABLO.HST.
HeadlessResult RunHeadlessOn(const std::vector<uint8_t>& score_file, const std::string& script,
                             const std::vector<std::string>& options = {});

// Runs `binary` with `words`, the shell words of `environment` before it ("env -u DISPLAY");
// there is no trace.
HeadlessResult RunProgram(const std::string& binary, const std::vector<std::string>& words,
                          const std::string& environment = "");

// The lines of `result.trace` that start with `prefix`.
std::vector<std::string> TraceLines(const HeadlessResult& result, const std::string& prefix);

std::string ReadWholeFile(const std::string& path);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace krablo_test
