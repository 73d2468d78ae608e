// SPDX-License-Identifier: GPL-3.0-or-later
// The names on the table a score file holds, read straight from its bytes.
#pragma once
#include <string>
#include <vector>

namespace krablo_test {

// Best first; {"(no score file)"} when there is no file of the score file's size at `path`.
std::vector<std::string> NamesOnFile(const std::string& path);

}  // namespace krablo_test
