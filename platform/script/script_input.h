// SPDX-License-Identifier: GPL-3.0-or-later
// A script's input handed to a machine as a host hands it: a key to the keyboard, the mouse
// to its driver, typed text to the BIOS buffer where the program waits, the window's close.
#pragma once
#include <functional>

#include "platform/machine.h"
#include "platform/script/script.h"

namespace platform::script {

// Runs `action` at machine time `when`, after what the machine's own devices have set for
// that same time, as host input handed over at that time comes after them.
void AtInputTime(Machine& machine, Clocks when, std::function<void()> action);

// Hands over an input action; false for the actions that are not input (seed, shot, dump).
bool PerformInput(Machine& machine, const ScriptAction& action);

}  // namespace platform::script
