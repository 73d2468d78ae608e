// SPDX-License-Identifier: GPL-3.0-or-later
// The last net: whole games recorded by the corpus's placer (tests/corpus/placer, remade by
// tests/corpus/remake), each replayed on krablo-headless and held to its digest beside it,
// NAME.digest: at every checkpoint (every 30 s of machine time and each game's end) the trace
// so far (how many lines, and their hash) and the frame's hash (the frame buffer and the
// DAC); the frames the events look at; and at the end the whole trace and the score file. The checkpoints'
// frames are kept as PNG files in NAME/, to be looked at when one moves.
//
// A change that is meant to move them rewrites the digests and the frames on purpose:
//
//     KRABLO_UPDATE_CORPUS=1 build/tests/krablo-tests --gtest_filter='Corpus.*'
//
// and the commit says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/corpus/corpus_events.h"
#include "tests/corpus/corpus_replay.h"
#include "tests/support/digest.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using corpus_test::MsText;
using corpus_test::Replay;
using corpus_test::TraceLine;
using krablo_test::HashOf;

const fs::path kCorpusDir = KRABLO_SOURCE_DIR "/tests/corpus";
const fs::path kFailureDir = KRABLO_BINARY_DIR "/corpus-failures";
constexpr double kCheckpointEvery = 30000;

// One line of a digest: a checkpoint keeps the trace so far and a frame kept as PNG; a look
// keeps a frame the events read; the end keeps the whole trace, the score line the score
// file the run left.
struct Entry {
  std::string kind;  // "checkpoint", "look", "end", "score"
  double ms = 0;
  std::string lines, trace_hash;
  std::string hash;  // the frame's, or the score file's
  bool operator==(const Entry&) const = default;
};

std::string Describe(const Entry& e) {
  const std::string trace = e.lines + " trace lines hashed " + e.trace_hash;
  if (e.kind == "score") return "score file " + e.hash;
  if (e.kind == "end") return "the whole run: " + trace;
  const std::string frame = "frame " + e.hash;
  return e.kind + " at " + MsText(e.ms) + " ms: " + (e.kind == "checkpoint" ? trace + ", " + frame : frame);
}

// What moved between two entries of the same kind and time.
std::string WhatMoved(const Entry& was, const Entry& is) {
  if (was.kind == "score") return "score file";
  std::string what;
  if (was.lines != is.lines || was.trace_hash != is.trace_hash) what = "trace";
  if (was.kind != "end" && was.hash != is.hash) what += what.empty() ? "frame" : " and frame";
  return what;
}

std::vector<double> CheckpointTimes(const std::vector<TraceLine>& trace) {
  std::vector<double> at = corpus_test::GameEnds(trace);
  for (double ms = kCheckpointEvery; !trace.empty() && ms < trace.back().ms; ms += kCheckpointEvery) at.push_back(ms);
  std::sort(at.begin(), at.end());
  return at;
}

// The trace lines up to `ms`, as the runner wrote them: how many, and their hash.
std::pair<std::string, std::string> TraceUpTo(const Replay& replay, double ms) {
  size_t count = 0, end = 0;
  while (count < replay.trace.size() && replay.trace[count].ms <= ms + 1e-6) {
    end = replay.trace_text.find('\n', end) + 1;
    ++count;
  }
  return {std::to_string(count), HashOf(replay.trace_text.substr(0, end))};
}

// The digest of `replay`, whose looks were taken at `checkpoints` then `looks`.
std::vector<Entry> DigestOf(const Replay& replay, const std::vector<double>& checkpoints,
                            const std::vector<double>& looks) {
  std::vector<Entry> digest;
  for (size_t i = 0; i < checkpoints.size(); ++i) {
    const auto [count, hash] = TraceUpTo(replay, checkpoints[i]);
    digest.push_back({"checkpoint", checkpoints[i], count, hash, HashOf(replay.looks[i])});
  }
  for (size_t i = 0; i < looks.size(); ++i) {
    digest.push_back({"look", looks[i], "", "", HashOf(replay.looks[checkpoints.size() + i])});
  }
  std::stable_sort(digest.begin(), digest.end(), [](const Entry& a, const Entry& b) { return a.ms < b.ms; });
  const auto [count, hash] = TraceUpTo(replay, 1e12);
  digest.push_back({"end", 0, count, hash, ""});
  digest.push_back({"score", 0, "", "", HashOf(replay.score_file)});
  return digest;
}

std::string DigestText(const std::vector<Entry>& digest) {
  std::string text =
      "# checkpoint MS TRACE-LINES TRACE-HASH FRAME-HASH, look MS FRAME-HASH, end TRACE-LINES TRACE-HASH, "
      "score FILE-HASH\n";
  for (const Entry& e : digest) {
    if (e.kind == "checkpoint") text += "checkpoint " + MsText(e.ms) + " " + e.lines + " " + e.trace_hash + " " + e.hash;
    if (e.kind == "look") text += "look " + MsText(e.ms) + " " + e.hash;
    if (e.kind == "end") text += "end " + e.lines + " " + e.trace_hash;
    if (e.kind == "score") text += "score " + e.hash;
    text += "\n";
  }
  return text;
}

std::vector<Entry> ReadDigest(const fs::path& path) {
  std::vector<Entry> digest;
  std::istringstream in(krablo_test::ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Entry e;
    words >> e.kind;
    if (e.kind == "checkpoint") words >> e.ms >> e.lines >> e.trace_hash >> e.hash;
    else if (e.kind == "look") words >> e.ms >> e.hash;
    else if (e.kind == "end") words >> e.lines >> e.trace_hash;
    else if (e.kind == "score") words >> e.hash;
    else continue;
    digest.push_back(e);
  }
  return digest;
}

fs::path FramePath(const fs::path& frames, double ms) { return frames / (MsText(ms) + ".png"); }

bool UpdateAsked() {
  const char* update = std::getenv("KRABLO_UPDATE_CORPUS");
  return update != nullptr && std::string(update) == "1";
}

// Plays the recording once to find its checkpoints and looks, once more to take them, and
// writes its digest and its checkpoints' frames.
void Rewrite(const std::string& recording, const fs::path& digest_path, const fs::path& frames) {
  const Replay first = corpus_test::ReplayRecording(recording, {});
  const std::vector<double> checkpoints = CheckpointTimes(first.trace);
  const std::vector<double> looks = corpus_test::WantedLooks(first.trace, first.input);
  std::vector<double> all = checkpoints;
  all.insert(all.end(), looks.begin(), looks.end());
  const Replay replay = corpus_test::ReplayRecording(recording, all);
  fs::remove_all(frames);
  fs::create_directories(frames);
  for (size_t i = 0; i < checkpoints.size(); ++i) {
    ASSERT_TRUE(corpus_test::WriteFramePng(FramePath(frames, checkpoints[i]), replay.looks[i])) << checkpoints[i];
  }
  std::ofstream(digest_path, std::ios::binary) << DigestText(DigestOf(replay, checkpoints, looks));
  std::printf("rewrote %s and %zu frames in %s\n", digest_path.c_str(), checkpoints.size(), frames.c_str());
}

// The first checkpoint that moved, with its kept and its new frame written out, and the look,
// the end or the score file that moved first if one did; empty when nothing moved.
std::string FirstMove(const std::string& name, const std::vector<Entry>& kept, const std::vector<Entry>& now,
                      const Replay& replay, const std::vector<double>& times, const fs::path& frames) {
  if (kept.size() != now.size()) {
    return name + ": the digest has " + std::to_string(kept.size()) + " lines, the replay " + std::to_string(now.size());
  }
  std::string first;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == now[i]) continue;
    const std::string moved = "\n  kept: " + Describe(kept[i]) + "\n  now:  " + Describe(now[i]);
    if (kept[i].kind != "checkpoint") {
      if (first.empty()) first = "\n  before it, a " + kept[i].kind + " moved (the " + WhatMoved(kept[i], now[i]) + "):" + moved;
      continue;
    }
    const fs::path out = kFailureDir / name;
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path expected = out / (MsText(kept[i].ms) + "-expected.png");
    const fs::path actual = out / (MsText(kept[i].ms) + "-actual.png");
    fs::copy_file(FramePath(frames, kept[i].ms), expected, fs::copy_options::overwrite_existing);
    corpus_test::WriteFramePng(actual, replay.looks[std::find(times.begin(), times.end(), kept[i].ms) - times.begin()]);
    return name + ": the first checkpoint that moved is at " + MsText(kept[i].ms) + " ms of machine time (the " +
           WhatMoved(kept[i], now[i]) + ")" + moved + "\n  its frames: " + expected.string() + " (kept), " +
           actual.string() + " (now)" + first;
  }
  return first.empty() ? "" : name + ": no checkpoint moved;" + first.substr(first.find(',') + 1);
}

std::vector<fs::path> Recordings() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(kCorpusDir))
    if (entry.path().extension() == ".krs") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(Corpus, EveryRecordingReplaysToItsCheckpointsTraceFramesAndScoreFile) {
  const std::vector<fs::path> recordings = Recordings();
  ASSERT_FALSE(recordings.empty()) << "no recordings in " << kCorpusDir;
  std::set<std::string> reached;
  for (const fs::path& path : recordings) {
    const std::string name = path.stem().string();
    const std::string recording = krablo_test::ReadWholeFile(path);
    const fs::path digest_path = kCorpusDir / (name + ".digest"), frames = kCorpusDir / name;
    if (UpdateAsked()) Rewrite(recording, digest_path, frames);
    const std::vector<Entry> kept = ReadDigest(digest_path);
    ASSERT_FALSE(kept.empty()) << digest_path << " is missing; KRABLO_UPDATE_CORPUS=1 writes it";
    std::vector<double> checkpoints, looks;
    for (const Entry& e : kept) {
      if (e.kind == "checkpoint") checkpoints.push_back(e.ms);
      if (e.kind == "look") looks.push_back(e.ms);
    }
    std::vector<double> times = checkpoints;
    times.insert(times.end(), looks.begin(), looks.end());
    const Replay replay = corpus_test::ReplayRecording(recording, times);
    ASSERT_EQ(replay.status, 0) << name << ": " << replay.errors;
    const std::string moved = FirstMove(name, kept, DigestOf(replay, checkpoints, looks), replay, times, frames);
    EXPECT_TRUE(moved.empty()) << moved << "\nIf the change means it, rewrite the corpus's digests with "
                               << "KRABLO_UPDATE_CORPUS=1 and give the reason in the commit message.";
    const std::set<std::string> events = corpus_test::EventsReached(replay, times);
    reached.insert(events.begin(), events.end());
  }
  std::string got, missed;
  for (const std::string& event : corpus_test::CorpusEvents()) (reached.count(event) ? got : missed) += " " + event + ",";
  std::printf("corpus reached:%s\ncorpus did not reach:%s\n", got.c_str(), missed.empty() ? " -" : missed.c_str());
}

}  // namespace
