// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's DOS calls and the machine that serves them both name: an open file, and a
// routine of the exit chain.
#pragma once

namespace platform {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

using ExitRoutine = void (*)();

}  // namespace platform
