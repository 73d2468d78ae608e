// SPDX-License-Identifier: GPL-3.0-or-later
// Holds back what is written to standard error for a while, to be shown or dropped later:
// the libraries under SDL complain there as each video driver fails to find a display.
#pragma once
#include <cstdio>

namespace platform::sdl {

class HeldErrors {
 public:
  HeldErrors();  // from here on standard error goes to a file of its own
  ~HeldErrors();  // as Drop
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;

  // Standard error comes back, and what was written meanwhile is written to it.
  void Show();
  // Standard error comes back; what was written meanwhile is lost.
  void Drop();

 private:
  void Restore();  // standard error is the real one again

  std::FILE* held_ = nullptr;
  int saved_ = -1;  // the real standard error while it is held
};

}  // namespace platform::sdl
