// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/held_errors.h"

#include <unistd.h>

namespace platform::sdl {

HeldErrors::HeldErrors() {
  held_ = std::tmpfile();
  if (held_ == nullptr) return;  // nothing is held: standard error stays as it is
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  if (saved_ >= 0 && dup2(fileno(held_), STDERR_FILENO) < 0) Restore();
}

HeldErrors::~HeldErrors() {
  Restore();
  if (held_ != nullptr) std::fclose(held_);
}

void HeldErrors::Drop() { Restore(); }

void HeldErrors::Show() {
  if (saved_ < 0) return;
  Restore();
  std::rewind(held_);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) std::fwrite(buffer, 1, n, stderr);
  std::fflush(stderr);
}

void HeldErrors::Restore() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
}

}  // namespace platform::sdl
