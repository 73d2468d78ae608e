// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/held_errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform::sdl {
namespace {

// Libraries write by stdio and straight to the file descriptor alike.
void Complain(const char* text) {
  std::fputs(text, stderr);
  ASSERT_GT(write(STDERR_FILENO, "!\n", 2), 0);
}

TEST(HeldErrorsTest, WhatIsWrittenMeanwhileIsShownOrDropped) {
  testing::internal::CaptureStderr();
  {
    HeldErrors held;
    Complain("dropped");
  }
  std::fputs("between\n", stderr);
  {
    HeldErrors held;
    Complain("shown");
    held.Show();
    std::fputs("after\n", stderr);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "between\nshown!\nafter\n");
}

}  // namespace
}  // namespace platform::sdl
