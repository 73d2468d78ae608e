#include "tests/support/headless_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace krablo_test {
namespace {

// Adds a blank and `word` quoted for the shell.
void AppendWord(std::string& command, const std::string& word) {
  command += " '";
  for (char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
  command += "'";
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

HeadlessResult RunHeadless(const std::string& script, const std::vector<std::string>& options,
                           const std::vector<std::string>& words) {
  HeadlessResult result;
  result.scratch = std::make_shared<ScratchDirectory>();
  result.directory = result.scratch->path();
  const std::string dir = result.directory;
  std::ofstream(dir + "/script") << script;

  // The runner's own directory is the scratch one: its DOS files, shots and dumps land there.
  std::string command = "cd";
  AppendWord(command, dir);
  command += " &&";
  AppendWord(command, KRABLO_HEADLESS_BINARY);
  command += " --script script --trace trace";
  for (const std::string& option : options) AppendWord(command, option);
  if (!words.empty()) {
    command += " --";
    for (const std::string& word : words) AppendWord(command, word);
  }
  command += " >stdout 2>stderr";
  const int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.output = ReadWholeFile(dir + "/stdout");
  result.errors = ReadWholeFile(dir + "/stderr");

  std::istringstream trace(ReadWholeFile(dir + "/trace"));
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    result.trace_ms.push_back(std::atof(line.substr(0, space).c_str()));
    result.trace.push_back(line.substr(space + 1));
  }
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
