// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of the corpus replayed on krablo-headless with a look at the frame at chosen
// machine times: the trace, each look's frame (the frame buffer and the DAC), the input the
// recording holds and the score file the run leaves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace corpus_test {

struct TraceLine {
  double ms;
  std::string event;  // the line without its time stamp
};

struct Input {
  double ms;
  std::string command;  // "down Esc", "mousedown left", ...
};

// The frame buffer's 64,000 bytes, then the DAC's 768.
using Frame = std::vector<uint8_t>;

struct Replay {
  std::string trace_text;  // as the runner wrote it
  std::vector<TraceLine> trace;
  std::vector<Input> input;
  std::vector<Frame> looks;  // one for each time asked for, in that order
  std::vector<uint8_t> score_file;
  int status = -1;
  std::string errors;
};

// `look_ms` in the order the frames are wanted; a time after the program's end gets no frame.
// The game is given the words the recording asks for.
Replay ReplayRecording(const std::string& recording, const std::vector<double>& look_ms);

std::vector<Input> InputOf(const std::string& recording);

// A machine time as the digests and the recordings write it, to a ten-thousandth.
std::string MsText(double ms);

// The frame as an 8-bit palette PNG: its pixels and its colours, nothing lost.
bool WriteFramePng(const std::string& path, const Frame& frame);

}  // namespace corpus_test
