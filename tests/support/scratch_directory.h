// SPDX-License-Identifier: GPL-3.0-or-later
// A directory of its own for one test or one machine, under the test run's temporary directory.
#pragma once
#include <string>

namespace krablo_test {

// Made when constructed (a failure to make it ends the test run), removed with all it holds
// when destroyed.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace krablo_test
