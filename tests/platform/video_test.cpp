// SPDX-License-Identifier: GPL-3.0-or-later
// The video BIOS: what a mode set does, the mode and display queries, DAC block loads.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "tests/support/test_machine.h"

namespace {

class VideoBios : public krablo_test::MachineTest {
 protected:
  platform::Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, const void* data = nullptr) {
    platform::Registers regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.data = data;
    platform::Interrupt(0x10, regs);
    return regs;
  }
};

TEST_F(VideoBios, AModeSetClearsMemoryLoadsTheDefaultPaletteAndNotesTheMode) {
  EXPECT_EQ(Call(0x0F00).al(), 3) << "the machine starts in colour text";
  Call(0x0013);
  EXPECT_EQ(Call(0x0F00).al(), 0x13);
  EXPECT_EQ(platform::ReadBiosByte(platform::bda::kVideoMode), 0x13);
  platform::FrameBuffer()[12345] = 7;
  const std::array<uint8_t, 3> red = {63, 0, 0};
  Call(0x1012, 0, 1, red.data());
  Call(0x0013);
  EXPECT_EQ(platform::FrameBuffer()[12345], 0);
  EXPECT_EQ(machine.video().dac(), platform::Video::DefaultPalette());

  platform::FrameBuffer()[5] = 9;
  Call(0x0093);  // bit 7: keep the memory
  EXPECT_EQ(platform::FrameBuffer()[5], 9);

  Call(0x0003);
  EXPECT_EQ(platform::ReadBiosByte(platform::bda::kVideoMode), 3);
  EXPECT_EQ(platform::TextPage()[0], ' ');
  EXPECT_EQ(platform::TextPage()[1], 0x07);
}

TEST_F(VideoBios, DacBlocksLoadOnlyTheirEntriesAndStopAtTheLast) {
  const std::array<uint8_t, 9> colours = {1, 2, 3, 4, 5, 6, 0xFF, 8, 9};
  Call(0x1012, 254, 3, colours.data());
  const auto& dac = machine.video().dac();
  EXPECT_EQ(dac[3 * 254], 1);
  EXPECT_EQ(dac[3 * 255 + 2], 6);
  EXPECT_EQ(dac[3 * 253], platform::Video::DefaultPalette()[3 * 253]);
  Call(0x1012, 0, 1, &colours[6]);
  EXPECT_EQ(dac[0], 0x3F) << "components are six bits";
}

TEST(VideoDisplayCombination, AnswersTheConfiguredCode) {
  struct Case {
    int code;
    uint8_t al, bl;
  };
  for (const Case c : {Case{8, 0x1A, 8}, Case{0xFF, 0x1A, 0xFF}, Case{2, 0x1A, 2},
                       Case{platform::Video::kNoDisplayCombination, 0x00, 0x00}}) {
    platform::Video video(c.code);
    platform::Registers regs;
    regs.ax = 0x1A00;
    video.Service(regs);
    EXPECT_EQ(regs.al(), c.al) << c.code;
    EXPECT_EQ(regs.bl(), c.bl) << c.code;
  }
}

TEST_F(VideoBios, ConsoleTextGoesToTheHostAndOntoThePage) {
  platform::WriteConsoleLine("Hi");
  platform::WriteConsole("!");
  EXPECT_EQ(host.console, "Hi\n!");
  EXPECT_EQ(platform::TextPage()[0], 'H');
  EXPECT_EQ(platform::TextPage()[2], 'i');
  EXPECT_EQ(platform::TextPage()[160], '!');
}

}  // namespace
