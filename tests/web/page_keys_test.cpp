// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::web {
namespace {

// Feeds stored text to StoredKeyMap and reads the resulting map back by usage number, with the
// warnings collected beside it. An entry that cannot be used leaves its key at the default, and a
// line that is no setting at all ends the reading.
constexpr int kUsageA = 4, kUsageD = 7, kUsageS = 22;
constexpr Key kLeft = GreyKey(0x4B), kRight = GreyKey(0x4D);

TEST(PageKeysTest, StoredLinesMoveTheKeysByTheirCodes) {
  std::vector<std::string> warnings;
  // An entry counts both with the key. prefix ahead of any section and without it under [keys].
  const KeyMap map = StoredKeyMap("# moved\nkey.KeyA = Left\n[keys]\nKeyD = Right\n", warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(map.KeyAt(kUsageA), kLeft);
  EXPECT_EQ(map.KeyAt(kUsageD), kRight);
  EXPECT_EQ(map.KeyAt(kUsageS), 0x1F);
}

TEST(PageKeysTest, WhatCannotBeTakenIsWarnedOfAndTheRestStays) {
  std::vector<std::string> warnings;
  const KeyMap map = StoredKeyMap("key.A = Left\nvolume = 3\nkey.KeyD = Right\nkey.KeyS = Nowhere\nbroken\nkey.KeyA = Up\n",
                                  warnings);
  EXPECT_EQ(map.KeyAt(kUsageD), kRight);
  EXPECT_EQ(map.KeyAt(kUsageA), 0x1E);  // "A" is SDL's name, not the page's; the last line comes after the break
  // Fatal on a mismatch, since the lines below index warnings[0] to warnings[3]. The sixth line
  // adds no warning of its own.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0].rfind("krablo.keys line 1: ", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("krablo.keys line 2: ", 0), 0u) << warnings[1];
  EXPECT_EQ(warnings[2].rfind("krablo.keys line 4: ", 0), 0u) << warnings[2];
  EXPECT_EQ(warnings[3].rfind("krablo.keys line 5: ", 0), 0u) << warnings[3];
}

TEST(PageKeysTest, NothingStoredMovesNothing) {
  std::vector<std::string> warnings;
  EXPECT_EQ(StoredKeyMap("", warnings).InForce(), KeyMap().InForce());
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace platform::web
