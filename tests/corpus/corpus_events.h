// SPDX-License-Identifier: GPL-3.0-or-later
// What a replay of a recording shows the corpus reaching, read off the replay alone: the
// trace (the spans of the samples and their lengths, the tones, the video modes, the keyboard
// handler going in and out), frames looked at where the trace says something worth seeing
// happens, the input the recording gave, and the score file the run left.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "tests/corpus/corpus_replay.h"

namespace corpus_test {

// Every event the corpus is meant to reach, in the order they are reported.
const std::vector<std::string>& CorpusEvents();

// When each game ended: its keyboard handler going out for good, not for the boss screen or
// the plain pause.
std::vector<double> GameEnds(const std::vector<TraceLine>& trace);

// The machine times at which the events below want a look at the frame, found in the trace
// and the input.
std::vector<double> WantedLooks(const std::vector<TraceLine>& trace, const std::vector<Input>& input);

// The events `replay` shows; `look_ms` are the times of its looks.
std::set<std::string> EventsReached(const Replay& replay, const std::vector<double>& look_ms);

}  // namespace corpus_test
