// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

// Records the DAC as it stands after each load through the video BIOS.
class Fades : public krablo_test::MachineTest {
 protected:
  Fades() {
    machine.SetTrace([this](std::string_view line) {
      if (line.find(" dac 0 256") != std::string_view::npos) loads.push_back(machine.video().dac());
    });
  }
  std::vector<uint8_t> Component(size_t index) const {
    std::vector<uint8_t> values;
    for (const auto& dac : loads) values.push_back(dac[index]);
    return values;
  }
  std::vector<std::array<uint8_t, 768>> loads;
};

TEST_F(Fades, EachStepHalvesTheWayAndTheLastLandsOnTheTarget) {
  Palette from{}, to{};
  from[0] = 0, to[0] = 63;
  from[1] = 63, to[1] = 0;
  from[2] = 40, to[2] = 40;
  from[3] = 63, to[3] = 63;
  from[767] = 10, to[767] = 50;
  FadePalette(from, to, 7);
  ASSERT_EQ(loads.size(), 7u);
  EXPECT_EQ(Component(0), (std::vector<uint8_t>{31, 47, 55, 59, 61, 62, 63}));
  EXPECT_EQ(Component(1), (std::vector<uint8_t>{31, 15, 7, 3, 1, 0, 0}));
  EXPECT_EQ(Component(2), std::vector<uint8_t>(7, 40));
  EXPECT_EQ(Component(3), std::vector<uint8_t>(7, 63));
  EXPECT_EQ(Component(767), (std::vector<uint8_t>{30, 40, 45, 47, 48, 49, 50}));
}

TEST_F(Fades, OneStepIsASingleLoadOfTheTarget) {
  Palette from{}, to{};
  to.fill(21);
  FadePalette(from, to, 1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], to);
}

TEST_F(Fades, SetDacBlockLoadsOnlyTheEntriesItNames) {
  const std::array<uint8_t, 768> before = machine.video().dac();
  const uint8_t two[6] = {1, 2, 3, 4, 5, 6};
  SetDacBlock(250, 2, two);
  const std::array<uint8_t, 768>& dac = machine.video().dac();
  for (int i = 0; i < 768; ++i) {
    const uint8_t expected = i >= 750 && i < 756 ? two[i - 750] : before[i];
    ASSERT_EQ(dac[i], expected) << i;
  }
}

}  // namespace
