// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' main: every test starts from a clean game (game_state.h), in whatever order the
// tests run in one process.
#include <gtest/gtest.h>

#include "tests/support/game_state.h"

namespace {

// Called before the test's fixture is made, so that its constructor finds a clean game too.
class CleanGameBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*test*/) override { krablo_test::ResetGameState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanGameBeforeEachTest);
  return RUN_ALL_TESTS();
}
