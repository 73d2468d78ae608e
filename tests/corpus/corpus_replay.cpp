// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/corpus_replay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "platform/display.h"
#include "platform/files/png_writer.h"
#include "tests/corpus/corpus_words.h"

namespace corpus_test {
namespace {

constexpr size_t kFrameBytes = 64000;
// A dump is the 320 by 200 frame buffer, one byte a pixel, followed by 256 palette entries of
// three bytes. WriteFramePng turns down a frame of any other size, so an empty look writes no
// picture.
constexpr size_t kDumpBytes = kFrameBytes + 768;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "at 1234.5678ms"
bool AtTime(const std::string& line, double& ms) {
  // On a line that is not a time stamp `ms` keeps its old value, and InputOf relies on that to
  // carry the last time forward.
  if (line.rfind("at ", 0) != 0 || !line.ends_with("ms")) return false;
  ms = std::atof(line.c_str() + 3);
  return true;
}

// The recording with a dump at each look time, in time order, named by the look's place in
// `look_ms`.
std::string WithDumps(const std::string& recording, const std::vector<double>& look_ms) {
  // Places are sorted, not the times, so each dump keeps the caller's numbering: looks at 900 and
  // 300 come out as look1 at 300, then look0 at 900.
  std::vector<size_t> order(look_ms.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return look_ms[a] < look_ms[b]; });
  std::string script;
  size_t next = 0;
  const auto dumps_before = [&](double limit) {
    // The limit is strict, so a look at the very time of a recorded stamp is written after that
    // stamp's commands, just before the next later stamp.
    for (; next < order.size() && look_ms[order[next]] < limit; ++next) {
      script += "at " + MsText(look_ms[order[next]]) + "ms\ndump look" + std::to_string(order[next]) + "\n";
    }
  };
  for (const std::string& line : Lines(recording)) {
    double ms = 0;
    if (AtTime(line, ms)) dumps_before(ms);
    script += line + "\n";
  }
  // Looks later than the last stamp have no line to go before, so they are added at the end.
  dumps_before(1e12);
  return script;
}

}  // namespace

std::string MsText(double ms) {
  char text[40];
  std::snprintf(text, sizeof text, "%.4f", ms);
  return text;
}

std::vector<Input> InputOf(const std::string& recording) {
  std::vector<Input> input;
  double now = 0;
  for (const std::string& line : Lines(recording)) {
    if (line.empty() || line[0] == '#' || line.rfind("seed ", 0) == 0) continue;
    // A stamp only moves `now`; the commands under it all take that time, and those before any
    // stamp get 0.
    if (!AtTime(line, now)) input.push_back({now, line});
  }
  return input;
}

Replay ReplayRecording(const std::string& recording, const std::vector<double>& look_ms) {
  // The words are read from the recording's own text, where a comment line may ask for the
  // plain-pause switch.
  const krablo_test::HeadlessResult run =
      krablo_test::RunHeadless(WithDumps(recording, look_ms), {}, GameWords(recording));
  Replay replay;
  replay.status = run.status;
  replay.errors = run.errors;
  replay.trace_text = krablo_test::ReadWholeFile(run.directory + "/trace");
  for (size_t i = 0; i < run.trace.size(); ++i) replay.trace.push_back({run.trace_ms[i], run.trace[i]});
  replay.input = InputOf(recording);
  for (size_t i = 0; i < look_ms.size(); ++i) {
    // Place i here matches the name WithDumps gave, so the frames return in the caller's order
    // however the times were sorted.
    replay.looks.push_back(krablo_test::ReadFileBytes(run.directory + "/look" + std::to_string(i)));
  }
  replay.score_file = krablo_test::ReadFileBytes(run.directory + "/KRABLO.HST");
  return replay;
}

bool WriteFramePng(const std::string& path, const Frame& frame) {
  if (frame.size() != kDumpBytes) return false;
  std::vector<uint8_t> palette(768);
  // The DAC's values must be widened to the 8-bit range a PNG palette uses.
  std::transform(frame.begin() + kFrameBytes, frame.end(), palette.begin(), platform::WidenDac);
  return platform::files::WriteIndexedPng(path, 320, 200, frame.data(), palette.data(), -1);
}

}  // namespace corpus_test
