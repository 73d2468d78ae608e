// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT end the program as closing its
// window does. The handlers only count them; a host turns each new one into the machine's
// close, which reaches the program where it can leave cleanly.
#pragma once

namespace platform {

// Installs the handlers and lets the four signals through, one that came before included.
void CatchCloseSignals();

// How many of them have come so far.
unsigned CloseSignalsCaught();

}  // namespace platform
