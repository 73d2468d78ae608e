// SPDX-License-Identifier: GPL-3.0-or-later
// A machine time as a script spells it: read in any of its units, written in milliseconds.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform::script {

// The latest machine time a script or --until may name: a million seconds.
inline constexpr Clocks kLatestTime = 1000000 * kPitHz;

// "250ms", "1.5s", "18t": a machine time up to kLatestTime; nullopt when it is not one.
std::optional<Clocks> ParseTime(std::string_view text);

// A machine time as a recording writes it: milliseconds, precise enough to come back as the
// same PIT clock.
std::string ScriptTime(Clocks time);

}  // namespace platform::script
