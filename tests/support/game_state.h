// SPDX-License-Identifier: GPL-3.0-or-later
// Every global the game keeps, put back to what it held when the program started, so that a
// test starts from a clean game whatever the tests before it in the process left. The tests'
// main calls it before each test.
#pragma once

namespace krablo_test {

void ResetGameState();

}  // namespace krablo_test
