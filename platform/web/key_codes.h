// SPDX-License-Identifier: GPL-3.0-or-later
// The page's physical keys: a browser names each by KeyboardEvent.code, after the place it
// has on a US keyboard, and those names stand for the USB HID usages the desktop's keys carry.
#pragma once
#include <optional>
#include <string_view>

namespace platform::web {

// nullopt for a name no PC/AT key had.
std::optional<int> UsageOfCode(std::string_view code);

}  // namespace platform::web
