// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's account of the games a run finished: one JSON object a line.
#pragma once
#include <string>

#include "platform/game_report.h"

namespace platform::headless {

// {"name":…,"score":…,"lines":…,"level":…,"crushed":…,"keys":…,"crush":"on"|"off",
//  "start_level":…,"start_height":…,"started_ms":…,"ended_ms":…} and a newline; the name in
// UTF-8, the times in milliseconds of machine time with three decimals.
std::string GameLine(const GameReport& game);

}  // namespace platform::headless
