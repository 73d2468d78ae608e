// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's fast paths stand in for general ones where the sample player makes them run
// 22,000 times a second. A Debug build works out the general answer beside each fast one and
// stops at the first that differs; a release build compiles the checks away.
#pragma once
#include <string_view>

namespace platform {

#ifdef NDEBUG
inline constexpr bool kCheckFastPaths = false;
#else
inline constexpr bool kCheckFastPaths = true;
#endif

// Says on standard error which fast path gave another answer than its general path, and
// what each answered, then aborts.
[[noreturn]] void FastPathDisagrees(std::string_view path, std::string_view answers);

}  // namespace platform
