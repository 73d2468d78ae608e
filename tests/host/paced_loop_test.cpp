// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/paced_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/cpu.h"
#include "platform/memory.h"

namespace platform {
namespace {

constexpr int64_t kFramePeriod = 16000;  // microseconds
constexpr Clocks kMillisecond = ClocksFromMs(1);

// A host whose wall clock moves only while the loop waits, and that writes down what the loop
// asks of it.
class FakeHost : public Host, public HostAdapter {
 public:
  void BeforeTimePasses(Clocks now, Clocks /*next*/) override { loop->BeforeTimePasses(now); }
  void ConsoleOutput(std::string_view /*text*/) override {}
  [[noreturn]] void ProgramEnded(int code) override {
    ADD_FAILURE() << "the program ended with code " << code;
    std::abort();
  }

  Clocks PaceInterval() override { return ClocksFromMs(5); }
  bool PacesWaits() override { return false; }
  void PlaySound() override {
    ++sound_takes;
    sound_taken_at = machine->now();
  }
  bool RepaintPending() override { return false; }
  void Present(const RgbImage& /*frame*/, const std::vector<uint8_t>& /*fresh_rows*/) override {
    presented.push_back(wall);
  }
  bool InputWaiting(int64_t /*wall_micros*/) override {
    ++input_looks;
    return input_waits;
  }
  void HandOver() override {
    handed_at.push_back(machine->now());
    input_waits = false;
  }
  void Wait(int milliseconds, bool /*program_waits*/) override {
    wall += int64_t{milliseconds} * 1000;
    waited += int64_t{milliseconds} * 1000;
    longest_wait = std::max(longest_wait, int64_t{milliseconds} * 1000);
    ++waits;
    if (sound_taken_at != machine->now()) ++sleeps_with_sound_left;
  }
  int64_t WallNow() override {
    ++wall_reads;
    return wall;
  }
  int ShortestSleepMs() override { return shortest_sleep_ms; }
  int64_t SoundRoomMicros() override { return sound_room; }

  PacedLoop* loop = nullptr;
  Machine* machine = nullptr;
  int64_t wall = 5000000;  // the fixture's kWallAtStart
  int64_t waited = 0;  // microseconds the loop gave up
  int waits = 0;
  int64_t longest_wait = 0;
  int sound_takes = 0;
  Clocks sound_taken_at = 0;
  int sleeps_with_sound_left = 0;  // the machine had made sound that was not taken yet
  bool input_waits = false;
  int shortest_sleep_ms = 1;
  int64_t sound_room = HostAdapter::kNoSoundQueued;
  int input_looks = 0;
  int wall_reads = 0;
  std::vector<int64_t> presented;  // the wall time of each frame
  std::vector<Clocks> handed_at;   // the machine time of each hand-over
};

class PacedLoopTest : public ::testing::Test {
 protected:
  PacedLoopTest() {
    host.loop = &loop;
    host.machine = &machine;
    started_at = machine.now();
    loop.Start(kFramePeriod);
  }

  // Milliseconds the machine is ahead of the wall clock (behind: below 0).
  double MsAhead() const {
    return MsFromClocks(machine.now() - started_at) - static_cast<double>(host.wall - kWallAtStart) / 1000;
  }

  // The sample player's rate: timer 0 interrupts about 22,000 times a second.
  static void TimeSamples() {
    OutPort(0x43, 0x34);  // timer 0, low then high byte, rate generator
    OutPort(0x40, 54);
    OutPort(0x40, 0);
  }

  // As the program sets it: through the BIOS, whose call takes time.
  static void SetGraphicsMode() {
    Registers regs;
    regs.ax = 0x0013;
    Interrupt(0x10, regs);
  }

  // The program draws without halting: a pixel, paid for as a drawing primitive pays, then a
  // millisecond of work.
  void DrawFor(Clocks span) {
    const Clocks until = machine.now() + span;
    for (uint8_t colour = 1; machine.now() < until; ++colour) {
      FrameBuffer()[0] = colour;
      PayVideoWrites(1);
      machine.Spend(kMillisecond);
    }
  }

  static constexpr int64_t kWallAtStart = 5000000;
  FakeHost host;
  Machine machine{MachineConfig{}, host};
  PacedLoop loop{machine, host};
  Clocks started_at = 0;
};

// A picture changing every millisecond reaches the screen once a frame, never faster, and
// without waiting for the program to halt.
TEST_F(PacedLoopTest, AChangingPictureIsShownOnceAFramePeriodAndNoSooner) {
  SetGraphicsMode();
  Halt();
  ASSERT_EQ(host.presented.size(), 1u) << "the new mode, once the program waits";
  DrawFor(ClocksFromMs(400));
  ASSERT_GE(host.presented.size(), 20u) << "400 ms of drawing at a frame every 16 ms";
  for (size_t i = 1; i < host.presented.size(); ++i) {
    EXPECT_GE(host.presented[i] - host.presented[i - 1], kFramePeriod) << "frame " << i;
  }
}

// A copy straight into video memory is not counted as a write, yet it shows within a frame
// of the last look; a screen nobody wrote is not shown again.
TEST_F(PacedLoopTest, AnUncountedWriteShowsWithinAFrameAndAStillScreenIsNotShownAgain) {
  SetGraphicsMode();
  Halt();
  machine.Spend(ClocksFromMs(100));
  ASSERT_EQ(host.presented.size(), 1u) << "nothing changed";
  const int64_t written = host.wall;
  FrameBuffer()[100] = 7;
  machine.Spend(ClocksFromMs(100));
  ASSERT_EQ(host.presented.size(), 2u);
  EXPECT_LE(host.presented[1] - written, kFramePeriod + 5000) << "a frame and a pace tick at most";
}

// Input waits from the start; a loop that never halts keeps its pace but takes none, and the
// first wait takes it one clock on.
TEST_F(PacedLoopTest, InputIsHandedOverOnlyWhereTheProgramWaits) {
  host.input_waits = true;
  machine.Spend(ClocksFromMs(50));
  EXPECT_GE(host.waited, 40000) << "the busy loop is paced";
  EXPECT_TRUE(host.handed_at.empty()) << "handed over inside the busy loop";
  const Clocks halted_at = machine.now();
  Halt();
  ASSERT_EQ(host.handed_at.size(), 1u);
  EXPECT_EQ(host.handed_at[0], halted_at + 1);
}

// The host stalled for a second: the machine is let off the time it lost and goes on at the
// wall clock's pace, instead of racing through a second of machine time.
TEST_F(PacedLoopTest, AStallIsLetOffNotRaced) {
  machine.Spend(ClocksFromMs(50));
  host.wall += 1000000;
  host.waited = 0;
  machine.Spend(ClocksFromMs(200));
  EXPECT_GE(host.waited, 190000) << "200 ms of machine time after the stall";
  EXPECT_LE(host.waited, 200000);
}

// The sample player halts 22,000 times a second: the machine still keeps the wall clock's
// pace, yet the host sleeps in a few long waits, takes the sound in pieces, and looks at the
// wall clock and for input a few times a sleep, not at every halt.
TEST_F(PacedLoopTest, AProgramHaltingAtTheSampleRateIsServedInPieces) {
  TimeSamples();
  const Clocks start = machine.now();
  host.waited = 0;
  host.waits = 0;
  host.input_looks = 0;
  host.wall_reads = 0;
  while (machine.now() - start < ClocksFromMs(100)) Halt();
  EXPECT_GE(host.waited, 90000);
  EXPECT_LE(host.waited, 105000);
  EXPECT_LE(host.waits, 100) << "waits in 100 ms: none shorter than a millisecond";
  EXPECT_LE(host.sound_takes, 120) << "takes of the sound in 100 ms: one a sleep and one each 5 ms";
  EXPECT_EQ(host.sleeps_with_sound_left, 0);
  EXPECT_LE(host.input_looks, host.waits + 1) << "looks for input in 100 ms";
  EXPECT_LE(host.wall_reads, 3 * host.waits) << "looks at the wall clock in 100 ms";
}

// Sleeps longer than the machine's lead wake the host once a sleep while samples play; the
// machine still never gets more than two milliseconds ahead of the wall clock, and catches up
// after each sleep.
TEST_F(PacedLoopTest, LongSleepsWakeTheHostOnceASleepAndKeepTheMachineWithinItsLead) {
  host.shortest_sleep_ms = 4;
  TimeSamples();
  const Clocks start = machine.now();
  host.waits = 0;
  double most_ahead = MsAhead(), most_behind = MsAhead();
  while (machine.now() - start < ClocksFromMs(100)) {
    Halt();
    most_ahead = std::max(most_ahead, MsAhead());
    most_behind = std::min(most_behind, MsAhead());
  }
  EXPECT_LE(most_ahead, 2.05) << "ms ahead: the lead, and the sample handler's own work";
  EXPECT_GE(most_behind, -2.1) << "ms behind: a sleep less the lead, and a halt";
  EXPECT_GE(host.waits, 22) << "sleeps in 100 ms";
  EXPECT_LE(host.waits, 27) << "sleeps in 100 ms";
  EXPECT_EQ(host.sleeps_with_sound_left, 0);
}

// While sound is queued the host sleeps as long as the queue allows, longer or shorter than its
// shortest sleep, and never longer: the machine falls behind by that much and catches up after
// each sleep, yet never runs more than its lead ahead. The looks at a still picture are made
// before each sleep rather than in wakes of their own, and a write the machine did not mark
// still reaches the screen within a frame and a sleep.
TEST_F(PacedLoopTest, WhileSoundIsQueuedTheHostSleepsAsLongAsTheQueueAllows) {
  struct Case {
    int64_t room;  // microseconds
    int fewest_waits, most_waits;  // in 100 ms
  };
  host.shortest_sleep_ms = 4;
  SetGraphicsMode();
  Halt();
  for (const Case& c : {Case{12500, 8, 9}, Case{2500, 45, 52}}) {
    SCOPED_TRACE(c.room);
    host.sound_room = c.room;
    machine.Spend(ClocksFromMs(50));  // the picture before shown
    TimeSamples();
    Halt();
    const Clocks start = machine.now();
    host.waits = 0;
    host.longest_wait = 0;
    host.presented.clear();
    double most_ahead = MsAhead(), most_behind = MsAhead();
    int64_t written = 0;
    while (machine.now() - start < ClocksFromMs(100)) {
      Halt();
      most_ahead = std::max(most_ahead, MsAhead());
      most_behind = std::min(most_behind, MsAhead());
      if (written == 0 && machine.now() - start >= ClocksFromMs(40)) {
        written = host.wall;
        FrameBuffer()[100] ^= 0x5a;
      }
    }
    EXPECT_LE(host.longest_wait, c.room);
    EXPECT_GE(host.waits, c.fewest_waits) << "sleeps in 100 ms";
    EXPECT_LE(host.waits, c.most_waits) << "sleeps in 100 ms";
    EXPECT_LE(most_ahead, 2.05) << "ms ahead";
    EXPECT_GE(most_behind, -(static_cast<double>(c.room) / 1000 + 1.1)) << "ms behind: a sleep less the lead, and a halt";
    EXPECT_EQ(host.sleeps_with_sound_left, 0);
    ASSERT_EQ(host.presented.size(), 1u) << "the one write";
    EXPECT_LE(host.presented[0] - written, kFramePeriod + c.room);
  }
}

}  // namespace
}  // namespace platform
