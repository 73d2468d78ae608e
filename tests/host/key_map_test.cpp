// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/key_input.h"
#include "platform/host/keyboard_feed.h"
#include "platform/web/key_codes.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

constexpr int kUsageA = 4, kUsageLeft = 80, kUsageF12 = 69;
constexpr Key kKeyA = 0x1E, kKeyLeft = GreyKey(0x4B), kKeyB = 0x30;

const UsageOfName kPageNames = [](std::string_view code) { return web::UsageOfCode(code); };

TEST(KeyMapTest, AMovedKeySendsItsNewKeyAndTheRestStayInPlace) {
  KeyMap map;
  EXPECT_EQ(MoveKey(map, "KeyA", "Left", kPageNames), "");
  EXPECT_EQ(MoveKey(map, "F12", "None", kPageNames), "");
  EXPECT_EQ(map.KeyAt(kUsageA), kKeyLeft);
  EXPECT_EQ(map.KeyAt(kUsageLeft), kKeyLeft);  // the arrow still sends Left as well
  EXPECT_EQ(map.KeyAt(kUsageF12), std::nullopt);
  EXPECT_EQ(map.KeyAt(5), kKeyB);
  EXPECT_TRUE(map.moved(kUsageA));
  EXPECT_FALSE(map.moved(kUsageLeft));
}

TEST(KeyMapTest, NamesThatAreNoKeysAreRefusedAndMoveNothing) {
  const struct {
    const char* physical;
    const char* pc_key;
    const char* refusal_names;
  } cases[] = {
      {"KeyQ", "Leftt", "'Leftt'"},
      {"KeyQ", "left", "'left'"},  // PC key names are as keys.h spells them
      {"Nokey", "Left", "'Nokey'"},
      {"MetaLeft", "Left", "'MetaLeft'"},  // a key no PC had
      {"", "Left", "''"},
  };
  for (const auto& c : cases) {
    KeyMap map;
    const std::string refusal = MoveKey(map, c.physical, c.pc_key, kPageNames);
    EXPECT_NE(refusal.find(c.refusal_names), std::string::npos) << refusal;
    EXPECT_EQ(map.KeyAt(20), 0x10) << c.physical;
  }
}

TEST(KeyMapTest, TheTextListsEveryKeyInForceByTheHostsNames) {
  KeyMap map;
  MoveKey(map, "KeyA", "Left", kPageNames);
  MoveKey(map, "KeyB", "None", kPageNames);
  const std::string text = KeyMapText(map, [](int usage) { return "u" + std::to_string(usage); });
  EXPECT_EQ(text.substr(0, 31), "key.u4 = Left\nkey.u6 = C\nkey.u7");
  EXPECT_NE(text.find("\nkey.u80 = Left\n"), std::string::npos);
  EXPECT_NE(text.find("\nkey.u230 = RightAlt\n"), std::string::npos);
  EXPECT_EQ(text.find("key.u5 "), std::string::npos);
  EXPECT_EQ(KeyName(kKeyLeft), "Left");
  EXPECT_EQ(KeyName(kKeyA), "A");
}

class MappedKeyTest : public krablo_test::MachineTest {
 protected:
  KeyboardFeed feed{machine};
  KeyMap map;
};

// The host typed 'a' with the key; moved to B it is B the machine gets, as the US layout types it.
TEST_F(MappedKeyTest, AMovedKeySendsItsPcKeyAndNotWhatTheHostTyped) {
  MoveKey(map, "KeyA", "B", kPageNames);
  EXPECT_TRUE(PressMappedKey(feed, map, kUsageA, U"a"));
  feed.Release(kKeyB);
  // Not moved, a key that typed another letter on the host's layout types that one.
  EXPECT_TRUE(PressMappedKey(feed, map, 26, U"z"));
  HaltFor(ClocksFromMs(50));
  EXPECT_EQ(ReadAllKeystrokes(), (std::vector<uint16_t>{0x3062, 0x117A}));
}

TEST_F(MappedKeyTest, AKeyMovedToNoneSendsNothing) {
  MoveKey(map, "KeyA", "None", kPageNames);
  EXPECT_FALSE(PressMappedKey(feed, map, kUsageA, U"a"));
  HaltFor(ClocksFromMs(50));
  EXPECT_TRUE(ReadAllKeystrokes().empty());
}

}  // namespace
}  // namespace platform
