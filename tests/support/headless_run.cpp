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
  HeadlessResult result;
  char pattern[] = "/tmp/krablo-scenario-XXXXXX";
  result.directory = mkdtemp(pattern);
  result.scratch = std::make_shared<ScratchDirectory>(result.directory);
  const std::string dir = result.directory;
  std::ofstream(dir + "/script") << script;

  std::string command = "cd " + Quote(dir) + " && " + Quote(KRABLO_HEADLESS_BINARY) +
                        " --script script --trace trace";
  for (const std::string& option : options) command += " " + Quote(option);
  if (!words.empty()) {
    command += " --";
    for (const std::string& word : words) command += " " + Quote(word);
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
