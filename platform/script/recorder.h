// A run written down as it is played, as a script of the headless runner: the seed first,
// then every input at the machine time the machine took it. Each line is flushed as it is
// written, so that a game that is killed still leaves a whole script behind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"

namespace platform::script {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts the script at `path` with the machine's seed; the game's command line, which a
  // replay must be given again, goes into a comment. False, with errno saying why,
  // when the file cannot be written.
  bool Open(const std::string& path, uint32_t seed, const std::vector<std::string>& command_line);
  bool recording() const { return file_ != nullptr; }

  // One script line (a command of script_commands.h) at machine time `when`, which never goes back.
  void Note(Clocks when, std::string_view command);
  void Key(Clocks when, Key key, bool pressed);
  // Ends the script with a comment on how the program ended.
  void Close(std::string_view how);

 private:
  std::FILE* file_ = nullptr;
  Clocks time_ = 0;
};

}  // namespace platform::script
