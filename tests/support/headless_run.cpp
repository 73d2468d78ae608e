#include "tests/support/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace krablo_test {
namespace {

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

HeadlessResult InScratchDirectory() {
  HeadlessResult result;
  char pattern[] = "/tmp/krablo-scenario-XXXXXX";
  result.directory = mkdtemp(pattern);
  result.scratch = std::make_shared<ScratchDirectory>(result.directory);
  return result;
}

// Runs the shell command in the result's directory, its output in files there.
void Execute(HeadlessResult& result, const std::string& command) {
  const std::string dir = result.directory;
  const std::string line = "cd " + Quote(dir) + " && " + command + " >stdout 2>stderr";
  const int raw = std::system(line.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.output = ReadWholeFile(dir + "/stdout");
  result.errors = ReadWholeFile(dir + "/stderr");
}

}  // namespace

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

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
  HeadlessResult result = InScratchDirectory();
  const std::string dir = result.directory;
  std::ofstream(dir + "/script") << script;

  std::string command = Quote(KRABLO_HEADLESS_BINARY) + " --script script --trace trace";
  for (const std::string& option : options) command += " " + Quote(option);
  if (!words.empty()) {
    command += " --";
    for (const std::string& word : words) command += " " + Quote(word);
  }
  Execute(result, command);

  std::istringstream trace(ReadWholeFile(dir + "/trace"));
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    result.trace_ms.push_back(std::atof(line.substr(0, space).c_str()));
    result.trace.push_back(line.substr(space + 1));
  }
  return result;
}

HeadlessResult RunProgram(const std::string& binary, const std::vector<std::string>& words,
                          const std::string& environment) {
  HeadlessResult result = InScratchDirectory();
  std::string command = environment + " " + Quote(binary);
  for (const std::string& word : words) command += " " + Quote(word);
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
