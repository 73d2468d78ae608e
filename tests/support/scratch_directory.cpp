// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace krablo_test {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = ::testing::TempDir();
  pattern += "krablo-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a scratch directory %s: %s\n", pattern.c_str(), std::strerror(errno));
    std::abort();
  }
  path_ = name.data();
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace krablo_test
