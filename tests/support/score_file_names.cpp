// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/score_file_names.h"

#include <cstdint>

#include "scores/score_file.h"
#include "tests/support/headless_run.h"

namespace krablo_test {

std::vector<std::string> NamesOnFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  if (bytes.size() != kScoreFileBytes) return {"(no score file)"};
  // The table is the last kTableBytes of the file, and scrambling it again gives the plain bytes.
  uint8_t* table = bytes.data() + kScoreFileBytes - kTableBytes;
  Scramble(table, TableKey.data(), kTableBytes);
  std::vector<std::string> names;
  for (size_t row = 0; row < kTableRows; ++row) {
    const uint8_t* entry = table + row * kEntryBytes;
    // An entry starts with the name's length, then its characters. Rows of length 0 are left out,
    // so an index here need not be the table's row.
    if (entry[0] > 0) names.emplace_back(reinterpret_cast<const char*>(entry + 1), entry[0]);
  }
  return names;
}

}  // namespace krablo_test
