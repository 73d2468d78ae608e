// SPDX-License-Identifier: GPL-3.0-or-later
// Plays each of the nine built-in samples through the game's own player on a machine of its
// own and writes what the speaker gives as DIR/NAME.wav (48 kHz, 16-bit), with 50 ms of the
// idle speaker on either side; DIR/render.txt says at which output sample each one starts.
// Usage: krablo-sample-render DIR
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assets/resources.h"
#include "platform/files/wav_writer.h"
#include "platform/machine.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"

namespace {

class QuietHost : public platform::Host {
 public:
  void ConsoleOutput(std::string_view) override {}
  [[noreturn]] void ProgramEnded(int code) override { std::exit(code); }
};

struct Named {
  const char* name;
  const Sample& sample;
};

void RunFor(platform::Machine& machine, platform::Clocks span) {
  const platform::Clocks end = machine.now() + span;
  while (machine.now() < end) platform::Halt();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: krablo-sample-render DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Named samples[] = {
      {"StartUpSample", StartUpSample}, {"GameStartSample", GameStartSample}, {"GameOverSample", GameOverSample},
      {"ExitSample", ExitSample},       {"ClickSample", ClickSample},         {"RowClearSample", RowClearSample},
      {"SplatSample1", SplatSample1},   {"SplatSample2", SplatSample2},       {"SplatSample3", SplatSample3},
  };
  QuietHost host;
  platform::Machine machine({}, host);
  machine.speaker().SetEnabled(true);
  StartSampleService();
  InstallGameTick();
  std::FILE* index = std::fopen((dir + "/render.txt").c_str(), "w");
  if (index == nullptr) {
    std::fprintf(stderr, "cannot write %s/render.txt\n", dir.c_str());
    return 1;
  }
  const platform::Clocks margin = platform::ClocksFromMs(50);
  for (const Named& n : samples) {
    std::vector<int16_t> audio;
    machine.TakeAudio(audio);
    audio.clear();
    RunFor(machine, margin);
    machine.TakeAudio(audio);
    const size_t start = audio.size();
    const platform::Clocks started = machine.now();
    PlaySampleAndWait(n.sample);
    const platform::Clocks ended = machine.now();
    RunFor(machine, margin);
    machine.TakeAudio(audio);
    std::fprintf(index, "%s %zu %u %.3f\n", n.name, start, static_cast<unsigned>(n.sample.Length()),
                 platform::MsFromClocks(ended - started));
    if (!platform::files::WriteWav(dir + "/" + n.name + ".wav", audio, platform::Speaker::kSampleRate)) {
      std::fprintf(stderr, "cannot write %s/%s.wav\n", dir.c_str(), n.name);
      return 1;
    }
  }
  std::fclose(index);
  return 0;
}
