// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/headless_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace krablo_test {
namespace {

// Adds a blank and `word` quoted for the shell.
void AppendWord(std::string& command, const std::string& word) {
  command += " '";
  for (char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
  command += "'";
}

HeadlessResult InScratchDirectory() {
  HeadlessResult result;
  result.scratch = std::make_shared<ScratchDirectory>();
  result.directory = result.scratch->path();
  return result;
}

// Runs the shell command in the result's directory, its output in files there: the program's
// own directory is the scratch one, so its DOS files, shots and dumps land there too.
void Execute(HeadlessResult& result, const std::string& command) {
  const std::string dir = result.directory;
  std::string line = "cd";
  AppendWord(line, dir);
  line += " && " + command + " >stdout 2>stderr";
  const int raw = std::system(line.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.output = ReadWholeFile(dir + "/stdout");
  result.errors = ReadWholeFile(dir + "/stderr");
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  return {text.begin(), text.end()};
}

namespace {

// The trace's lines, each split into its time stamp and the rest.
void ReadTrace(HeadlessResult& result) {
  std::istringstream trace(ReadWholeFile(result.directory + "/trace"));
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    result.trace_ms.push_back(std::atof(line.substr(0, space).c_str()));
    result.trace.push_back(line.substr(space + 1));
  }
}

HeadlessResult RunScript(HeadlessResult result, const std::string& script, const std::vector<std::string>& options,
                         const std::vector<std::string>& words) {
  const std::string dir = result.directory;
  std::ofstream(dir + "/script") << script;

  std::string command;
  AppendWord(command, KRABLO_HEADLESS_BINARY);
  command += " --script script --trace trace";
  for (const std::string& option : options) AppendWord(command, option);
  if (!words.empty()) {
    command += " --";
    for (const std::string& word : words) AppendWord(command, word);
  }
  Execute(result, command);
  ReadTrace(result);
  return result;
}

}  // namespace

HeadlessResult RunHeadless(const std::string& script, const std::vector<std::string>& options,
                           const std::vector<std::string>& words) {
  return RunScript(InScratchDirectory(), script, options, words);
}

HeadlessResult RunHeadlessAgain(const HeadlessResult& earlier, const std::string& script,
                                const std::vector<std::string>& options) {
  HeadlessResult result;
  result.scratch = earlier.scratch;
  result.directory = earlier.directory;
  return RunScript(std::move(result), script, options, {});
}

HeadlessResult RunHeadlessOn(const std::vector<uint8_t>& score_file, const std::string& script,
                             const std::vector<std::string>& options) {
  HeadlessResult result = InScratchDirectory();
  std::ofstream(result.directory + "/KRABLO.HST", std::ios::binary)
      .write(reinterpret_cast<const char*>(score_file.data()), static_cast<std::streamsize>(score_file.size()));
  return RunScript(std::move(result), script, options, {});
}

HeadlessResult RunProgram(const std::string& binary, const std::vector<std::string>& words,
                          const std::string& environment) {
  HeadlessResult result = InScratchDirectory();
  std::string command = environment;
  AppendWord(command, binary);
  for (const std::string& word : words) AppendWord(command, word);
  Execute(result, command);
  return result;
}

std::vector<std::string> TraceLines(const HeadlessResult& result, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : result.trace) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace krablo_test
