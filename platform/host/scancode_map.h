// SPDX-License-Identifier: GPL-3.0-or-later
// Physical keys of a host's keyboard, as USB HID usages (the numbers SDL's scancodes carry,
// and a browser's key codes name), mapped to the PC/AT keys in the same place.
#pragma once
#include <optional>

#include "platform/keys.h"

namespace platform {

// nullopt for keys a PC/AT keyboard did not have, or whose codes the game never sees.
std::optional<Key> KeyAtUsage(int usage);

}  // namespace platform
