// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-corpus-placer: plays one of the corpus's recordings on a machine of its own, the real
// program on virtual time, and writes its input as a script of the headless runner, with the
// trace of the run beside it (the same lines krablo-headless --trace writes), so that a replay
// can be held to the same run. The program keeps its score file in a fresh folder of its own.
// Usage: krablo-corpus-placer --list | --words NAME | NAME SCRIPT TRACE
// --words prints the words the recording's program is given, which a replay must be given too.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/machine.h"
#include "platform/script/recorder.h"
#include "shell/main_line.h"
#include "tests/corpus/corpus_words.h"
#include "tests/corpus/placer/driver.h"
#include "tests/corpus/placer/plan.h"

namespace {

// Recordings that have not ended by then have lost their way; a replay runs for an hour.
constexpr platform::Clocks kLongestRecording = 50ull * 60 * platform::kPitHz;

// Writes the trace as the headless runner does, and ends the recording with the program.
class PlacerHost : public platform::Host {
 public:
  PlacerHost(platform::script::Recorder& recorder, std::FILE* trace, std::string folder)
      : recorder_(recorder), trace_(trace), folder_(std::move(folder)) {}
  void Attach(corpus::Driver& driver) { driver_ = &driver; }
  void Traced(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), trace_);
    std::fputc('\n', trace_);
  }
  void ConsoleOutput(std::string_view) override {}
  [[noreturn]] void ProgramEnded(int code) override {
    recorder_.Close("the program ended");
    std::fclose(trace_);
    std::filesystem::remove_all(folder_);
    if (!driver_->finished()) {
      std::fprintf(stderr, "krablo-corpus-placer: the program ended before the recording's last step\n");
      std::exit(1);
    }
    std::exit(code);
  }

 private:
  platform::script::Recorder& recorder_;
  std::FILE* trace_;
  std::string folder_;
  corpus::Driver* driver_ = nullptr;
};

const corpus::Recording* Find(const std::string& name) {
  for (const corpus::Recording& r : corpus::Recordings())
    if (r.name == name) return &r;
  return nullptr;
}

std::vector<std::string> WordsOf(const corpus::Recording& recording) {
  return recording.plain_pause ? corpus_test::GameWords(corpus_test::kPlainPauseNote + std::string("\n"))
                               : std::vector<std::string>{};
}

int Usage() {
  std::fprintf(stderr, "usage: krablo-corpus-placer --list | --words NAME | NAME SCRIPT TRACE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const corpus::Recording& r : corpus::Recordings()) std::printf("%s\n", r.name.c_str());
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--words") {
    const corpus::Recording* recording = Find(argv[2]);
    if (recording == nullptr) return Usage();
    for (const std::string& word : WordsOf(*recording)) std::printf("%s\n", word.c_str());
    return 0;
  }
  if (argc != 4) return Usage();
  const corpus::Recording* recording = Find(argv[1]);
  if (recording == nullptr) return Usage();
  std::FILE* trace = std::fopen(argv[3], "w");
  platform::script::Recorder recorder;
  std::string reason;
  if (trace == nullptr || !recorder.Open(argv[2], "", recording->seed, WordsOf(*recording), reason)) {
    std::fprintf(stderr, "krablo-corpus-placer: cannot write %s or %s\n", argv[2], argv[3]);
    return 1;
  }
  if (recording->plain_pause) recorder.Note(0, corpus_test::kPlainPauseNote);
  char folder[] = "/tmp/krablo-corpus-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;

  platform::MachineConfig config;
  config.time_of_day_ticks = recording->seed;
  config.file_directory = folder;
  config.command_line = WordsOf(*recording);
  PlacerHost host(recorder, trace, folder);
  platform::Machine machine(config, host);
  corpus::RecordedInput input(machine, recorder);
  corpus::Driver driver(machine, input, *recording);
  host.Attach(driver);
  machine.SetTrace([&host](std::string_view line) { host.Traced(line); });
  machine.scheduler().At(kLongestRecording, [folder](platform::Clocks) {
    std::fprintf(stderr, "krablo-corpus-placer: the recording has not ended after %llu s of machine time\n",
                 static_cast<unsigned long long>(kLongestRecording / platform::kPitHz));
    std::filesystem::remove_all(folder);
    std::exit(1);
  });
  driver.Start();
  KrabloMain();
}
