// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as KRABLO.HST. A file of the right size loads into values within their ranges and
// is left as it was; one of any other size gives the defaults, is kept as KRABLO.BAD and gives
// way to a fresh file. Either way what was loaded, saved and loaded again, comes back the same,
// and every file opened is closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "tests/fuzz/memory_disk.h"

namespace {

struct Loaded {
  uint8_t level = 0xEE, height = 0xEE, crush = 0xEE;
  NameField name = MakeName("before the load");
  ScoreTable table{};
  bool operator==(const Loaded&) const = default;
};

Loaded Load() {
  Loaded got;
  got.table[0].Score = -1;
  LoadScoreFile(got.level, got.height, got.crush, got.name, got.table);
  if (OpenFileCount() != 0) std::abort();
  return got;
}

bool InRange(const Loaded& got) {
  if (got.level > 9 || got.height > 23 || got.name.length > kLongestName) return false;
  for (const ScoreEntry& e : got.table) {
    if (e.Name.length > kLongestName || e.Level > 9) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& disk = MemoryDisk();
  disk.clear();
  const std::vector<uint8_t> input(data, data + size);
  disk["KRABLO.HST"] = input;

  const Loaded got = Load();
  if (!InRange(got)) std::abort();
  if (size == kScoreFileBytes) {
    if (disk.size() != 1 || disk["KRABLO.HST"] != input) std::abort();
  } else {
    if (!(got == Loaded{0, 0, 0, NameField{}, ScoreTable{}})) std::abort();
    if (disk.size() != 2 || disk["KRABLO.BAD"] != input || disk["KRABLO.HST"].size() != kScoreFileBytes) std::abort();
  }

  SaveScoreFile(got.level, got.height, got.crush, got.name.Text(), got.table);
  if (OpenFileCount() != 0 || disk.size() != (size == kScoreFileBytes ? 1u : 2u)) std::abort();
  Loaded again = Load();
  // The save stores the name's characters only; the bytes after them carry no meaning.
  Loaded expected = got;
  std::fill(expected.name.chars.begin() + expected.name.length, expected.name.chars.end(), '\0');
  std::fill(again.name.chars.begin() + again.name.length, again.name.chars.end(), '\0');
  if (!(again == expected)) std::abort();
  return 0;
}
