// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fast_path_check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// Ends the process after one message; `%.*s` takes each length explicitly, because a string_view
// need not end in a null.
void FastPathDisagrees(std::string_view path, std::string_view answers) {
  std::fprintf(stderr, "fast path disagrees with the general path: %.*s: %.*s\n", static_cast<int>(path.size()),
               path.data(), static_cast<int>(answers.size()), answers.data());
  std::abort();
}

}  // namespace platform
