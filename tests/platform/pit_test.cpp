// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pit.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Clocks kT0 = 1000;  // counting starts away from 0 so that offsets show

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& c) {
  return c.param.name;
}

struct CountCase {
  const char* name;
  uint8_t control;
  std::vector<uint8_t> bytes;
  uint32_t count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// Writes a control word for channel 2 with its gate high, then the count bytes at kT0.
Pit Programmed(uint8_t control, const std::vector<uint8_t>& bytes) {
  Pit pit;
  pit.SetGate(2, true, 0);
  pit.WriteControl(control, 0);
  for (uint8_t b : bytes) pit.WriteCounter(2, b, kT0);
  return pit;
}

class OneShot : public testing::TestWithParam<CountCase> {};

TEST_P(OneShot, LowFromTheWriteHighAtTerminalCount) {
  const CountCase& c = GetParam();
  Pit pit;
  pit.SetGate(2, true, 0);
  pit.WriteControl(c.control, 0);
  EXPECT_FALSE(pit.Output(2, 0));  // the control word drives it low
  EXPECT_FALSE(pit.CountLoaded(2));
  for (uint8_t b : c.bytes) pit.WriteCounter(2, b, kT0);
  EXPECT_EQ(pit.Mode(2), 0);
  EXPECT_TRUE(pit.CountLoaded(2));
  EXPECT_EQ(pit.Divisor(2), c.count);
  EXPECT_FALSE(pit.Output(2, kT0));
  EXPECT_FALSE(pit.Output(2, kT0 + c.count - 1));
  EXPECT_TRUE(pit.Output(2, kT0 + c.count));
  EXPECT_TRUE(pit.Output(2, kT0 + c.count + 200000));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0), kT0 + c.count);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + c.count), std::nullopt);
  EXPECT_EQ(pit.HighClocks(2, kT0, kT0 + c.count + 10), 10u);
  EXPECT_EQ(pit.HighClocks(2, kT0 + c.count - 3, kT0 + c.count + 4), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, OneShot,
    testing::Values(CountCase{"LowByteOnly", 0x90, {32}, 32}, CountCase{"One", 0x90, {1}, 1},
                    CountCase{"HighByteOnly", 0xA0, {0x02}, 0x200},
                    CountCase{"LowThenHigh", 0xB0, {0x34, 0x12}, 0x1234},
                    CountCase{"ZeroIs65536", 0xB0, {0, 0}, 65536}),
    CaseName<CountCase>);

TEST(PitOneShot, EveryWriteRestartsIt) {
  Pit pit = Programmed(0x90, {40});
  EXPECT_EQ(pit.HighClocks(2, kT0, kT0 + 54), 14u);
  pit.WriteCounter(2, 32, kT0 + 54);  // high since kT0 + 40: low again
  EXPECT_FALSE(pit.Output(2, kT0 + 54));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 54), kT0 + 86);
  EXPECT_EQ(pit.HighClocks(2, kT0 + 54, kT0 + 108), 22u);
  pit.WriteCounter(2, 64, kT0 + 108);
  pit.WriteCounter(2, 64, kT0 + 162);  // before its terminal count: it never rose
  EXPECT_EQ(pit.HighClocks(2, kT0 + 162, kT0 + 216), 0u);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 162), kT0 + 226);
}

TEST(PitOneShot, FirstOfTwoBytesStopsTheCount) {
  Pit pit = Programmed(0xB0, {10, 0});
  EXPECT_TRUE(pit.Output(2, kT0 + 20));
  pit.WriteCounter(2, 30, kT0 + 20);
  EXPECT_FALSE(pit.CountLoaded(2));
  EXPECT_FALSE(pit.Output(2, kT0 + 5000));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 20), std::nullopt);
  pit.WriteCounter(2, 0, kT0 + 40);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 40), kT0 + 70);
}

TEST(PitOneShot, LowGatePausesTheCount) {
  Pit pit = Programmed(0x90, {100});
  pit.SetGate(2, false, kT0 + 30);
  EXPECT_FALSE(pit.Output(2, kT0 + 500));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 30), std::nullopt);
  pit.SetGate(2, true, kT0 + 80);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 80), kT0 + 150);

  // A count written while the gate is low waits for the gate.
  pit.SetGate(2, false, kT0 + 200);
  pit.WriteCounter(2, 20, kT0 + 210);
  EXPECT_FALSE(pit.Output(2, kT0 + 400));
  pit.SetGate(2, true, kT0 + 400);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 400), kT0 + 420);

  // After the terminal count the output stays high through the gate.
  pit.SetGate(2, false, kT0 + 500);
  EXPECT_TRUE(pit.Output(2, kT0 + 600));
}

struct PeriodCase {
  const char* name;
  uint8_t control;  // channel 2, low then high byte
  uint32_t count;
  uint32_t high;  // clocks high at the start of each period
};
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class Periodic : public testing::TestWithParam<PeriodCase> {};

TEST_P(Periodic, LevelsAndEdgesAtExactClocks) {
  const PeriodCase& c = GetParam();
  Pit pit;
  pit.SetGate(2, true, 0);
  pit.WriteControl(c.control, 0);
  EXPECT_TRUE(pit.Output(2, 0));  // high from the control word on
  pit.WriteCounter(2, static_cast<uint8_t>(c.count), kT0);
  pit.WriteCounter(2, static_cast<uint8_t>(c.count >> 8), kT0);
  EXPECT_EQ(pit.Divisor(2), c.count);
  for (Clocks period : {Clocks{0}, Clocks{7}}) {
    const Clocks start = kT0 + period * c.count;
    EXPECT_TRUE(pit.Output(2, start));
    EXPECT_TRUE(pit.Output(2, start + c.high - 1));
    EXPECT_FALSE(pit.Output(2, start + c.high));
    EXPECT_FALSE(pit.Output(2, start + c.count - 1));
    EXPECT_EQ(pit.NextRisingEdge(2, start), start + c.count);
    EXPECT_EQ(pit.NextRisingEdge(2, start + c.count - 1), start + c.count);
  }
  EXPECT_EQ(pit.HighClocks(2, kT0, kT0 + 3 * c.count), 3 * c.high);
  // Across a falling and a rising edge.
  EXPECT_EQ(pit.HighClocks(2, kT0 + c.high - 1, kT0 + c.count + 1), 2u);
  EXPECT_EQ(pit.HighClocks(2, kT0 + 5, kT0 + 5), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Periodic,
    testing::Values(PeriodCase{"Rate54", 0xB4, 54, 53}, PeriodCase{"Rate2", 0xB4, 2, 1},
                    PeriodCase{"RateZeroIs65536", 0xB4, 0x10000, 0xFFFF},
                    PeriodCase{"Square1193", 0xB6, 1193, 597},
                    PeriodCase{"Square4", 0xB6, 4, 2}, PeriodCase{"Square5", 0xB6, 5, 3},
                    PeriodCase{"SquareZeroIs65536", 0xB6, 0x10000, 0x8000},
                    PeriodCase{"Mode6IsRate", 0xBC, 54, 53},
                    PeriodCase{"Mode7IsSquare", 0xBE, 100, 50}),
    CaseName<PeriodCase>);

// Counts rising edges of channel 0 in one second and checks their spacing.
void ExpectTimerRate(uint32_t divisor, int edges_in_a_second) {
  Pit pit;
  pit.WriteControl(0x34, kT0);
  pit.WriteCounter(0, static_cast<uint8_t>(divisor), kT0);
  pit.WriteCounter(0, static_cast<uint8_t>(divisor >> 8), kT0);
  int edges = 0;
  Clocks t = kT0;
  for (std::optional<Clocks> next = pit.NextRisingEdge(0, t); next && *next <= kT0 + kPitHz;
       next = pit.NextRisingEdge(0, t)) {
    ASSERT_EQ(*next - t, divisor % 65536 == 0 ? 65536u : divisor);
    t = *next;
    ++edges;
  }
  EXPECT_EQ(edges, edges_in_a_second);
}

TEST(PitRateGenerator, Channel0RisesEveryDivisor) {
  ExpectTimerRate(0, 18);  // 18.2065 Hz
  ExpectTimerRate(54, 22095);
}

TEST(PitSquareWave, NewCountTakesEffectAtTheEndOfTheHalfCycle) {
  // Written in the high half: the wave goes low when that half ends and runs the new count.
  Pit pit = Programmed(0xB6, {100, 0});
  pit.WriteCounter(2, 40, kT0 + 20);
  EXPECT_TRUE(pit.Output(2, kT0 + 25));  // only the low byte: the old count runs on
  pit.WriteCounter(2, 0, kT0 + 30);
  EXPECT_EQ(pit.Divisor(2), 40u);
  EXPECT_TRUE(pit.Output(2, kT0 + 49));
  EXPECT_FALSE(pit.Output(2, kT0 + 50));
  EXPECT_FALSE(pit.Output(2, kT0 + 69));
  EXPECT_TRUE(pit.Output(2, kT0 + 70));
  EXPECT_FALSE(pit.Output(2, kT0 + 90));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 30), kT0 + 70);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 70), kT0 + 110);
  EXPECT_EQ(pit.HighClocks(2, kT0 + 30, kT0 + 110), 40u);

  // Written in the low half: the new count starts with the rising edge that ends it.
  pit.WriteCounter(2, 60, kT0 + 95);
  pit.WriteCounter(2, 0, kT0 + 95);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 95), kT0 + 110);
  EXPECT_FALSE(pit.Output(2, kT0 + 109));
  EXPECT_TRUE(pit.Output(2, kT0 + 139));
  EXPECT_FALSE(pit.Output(2, kT0 + 140));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 110), kT0 + 170);
  EXPECT_EQ(pit.HighClocks(2, kT0 + 95, kT0 + 170), 30u);

  // Later writes see the boundary as settled.
  pit.WriteCounter(2, 60, kT0 + 200);
  pit.WriteCounter(2, 0, kT0 + 200);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 200), kT0 + 230);
}

TEST(PitRateGenerator, NewCountTakesEffectAtTheEndOfThePeriod) {
  Pit pit;
  pit.WriteControl(0x34, 0);
  pit.WriteCounter(0, 0, kT0);
  pit.WriteCounter(0, 0, kT0);
  pit.WriteCounter(0, 54, kT0 + 100);
  pit.WriteCounter(0, 0, kT0 + 100);
  EXPECT_EQ(pit.NextRisingEdge(0, kT0 + 100), kT0 + 65536);
  EXPECT_FALSE(pit.Output(0, kT0 + 65535));
  EXPECT_EQ(pit.NextRisingEdge(0, kT0 + 65536), kT0 + 65536 + 54);
}

TEST(PitSquareWave, LowGateHoldsTheOutputHighAndRisingGateRestarts) {
  Pit pit = Programmed(0xB6, {100, 0});
  pit.SetGate(2, false, kT0 + 60);
  EXPECT_TRUE(pit.Output(2, kT0 + 70));
  EXPECT_EQ(pit.HighClocks(2, kT0 + 60, kT0 + 1060), 1000u);
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 60), std::nullopt);
  pit.SetGate(2, true, kT0 + 1234);
  EXPECT_TRUE(pit.Output(2, kT0 + 1234 + 49));
  EXPECT_FALSE(pit.Output(2, kT0 + 1234 + 50));
  EXPECT_EQ(pit.NextRisingEdge(2, kT0 + 1234), kT0 + 1334);
}

// Every edge NextEdge names is a change of Output, and none is passed over: compared clock by
// clock from `from`, for programmings that are left as they stand from there. OutputCourse,
// asked for three at a time, names the same edges.
void ExpectEdgesAsOutputChanges(const Pit& pit, Clocks from, Clocks to) {
  Clocks at = from;
  std::optional<Clocks> edge = pit.NextEdge(2, at);
  std::vector<Clocks> changes;
  for (Clocks c = from + 1; c < to; ++c) {
    if (pit.Output(2, c) == pit.Output(2, c - 1)) continue;
    ASSERT_EQ(edge, c) << "after " << at;
    changes.push_back(c);
    at = c;
    edge = pit.NextEdge(2, at);
  }
  if (edge) {
    EXPECT_GE(*edge, to) << "after " << at;
  }
  std::vector<Clocks> course_edges;
  for (Clocks course_from = from;;) {
    std::array<Clocks, 3> edges{};
    const Pit::Course course = pit.OutputCourse(2, course_from, to, edges.data(), 3);
    EXPECT_EQ(course.high_at_from, pit.Output(2, course_from)) << "at " << course_from;
    course_edges.insert(course_edges.end(), edges.begin(), edges.begin() + course.count);
    if (course.count < 3) break;
    course_from = edges[2];
  }
  EXPECT_EQ(course_edges, changes);
}

TEST(PitEdges, AreTheOutputsChangesInEveryMode) {
  struct {
    const char* name;
    uint8_t control;
    std::vector<uint8_t> bytes;
  } const cases[] = {{"OneShot", 0x90, {37}},       {"Square1193", 0xB6, {0xA9, 4}},
                     {"Square5", 0xB6, {5, 0}},     {"Square2", 0xB6, {2, 0}},
                     {"Square1NeverLow", 0xB6, {1, 0}}, {"Rate54", 0xB4, {54, 0}},
                     {"Rate2", 0xB4, {2, 0}},       {"Rate1NeverHigh", 0xB4, {1, 0}},
                     {"NoCountYet", 0xB6, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectEdgesAsOutputChanges(Programmed(c.control, c.bytes), kT0, kT0 + 3000);
  }
}

TEST(PitEdges, FollowACountRewrittenWhileCounting) {
  // Square waves written in their high and low halves, a rate generator within its period.
  struct {
    const char* name;
    uint8_t control;
    Clocks write_at;
    uint8_t count;
  } const cases[] = {{"SquareHigh", 0xB6, kT0 + 20, 40}, {"SquareLow", 0xB6, kT0 + 95, 60},
                     {"SquareLowToOdd", 0xB6, kT0 + 70, 7}, {"RateShorter", 0xB4, kT0 + 30, 9},
                     {"SquareAtTheEdge", 0xB6, kT0 + 49, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pit pit = Programmed(c.control, {100, 0});
    pit.WriteCounter(2, c.count, c.write_at);
    pit.WriteCounter(2, 0, c.write_at);
    ExpectEdgesAsOutputChanges(pit, c.write_at, c.write_at + 1000);
  }
}

// From a rising edge the next is one rise period on while the count is settled; a count
// still to be taken up has none, and one taken up at a boundary has its own once a later read
// settles it.
TEST(PitEdges, ARisePeriodOnFromARiseIsTheNextRise) {
  struct {
    const char* name;
    uint8_t control;
    std::vector<uint8_t> bytes;
    Clocks write_at;  // 0: no count rewritten
    uint8_t count;
    int rises;    // within 1000 clocks of the last write
    int settled;  // of them, those with a rise period
  } const cases[] = {{"Rate54", 0xB4, {54, 0}, 0, 0, 18, 18},
                     {"Square5", 0xB6, {5, 0}, 0, 0, 199, 199},
                     {"OneShot", 0x90, {37}, 0, 0, 1, 0},
                     {"RateRewritten", 0xB4, {100, 0}, kT0 + 30, 9, 104, 102},
                     {"SquareRewrittenHigh", 0xB6, {100, 0}, kT0 + 20, 40, 24, 22},
                     {"SquareRewrittenLow", 0xB6, {100, 0}, kT0 + 95, 60, 17, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pit pit = Programmed(c.control, c.bytes);
    const Clocks from = c.write_at != 0 ? c.write_at : kT0;
    if (c.write_at != 0) {
      pit.WriteCounter(2, c.count, c.write_at);
      pit.WriteCounter(2, 0, c.write_at);
    }
    int rises = 0;
    int settled = 0;
    for (std::optional<Clocks> rise = pit.NextRisingEdge(2, from); rise && *rise < from + 1000;
         rise = pit.NextRisingEdge(2, *rise)) {
      if (++rises == 3) pit.ReadCounter(2, *rise);  // settles a count taken up before
      if (pit.RisePeriod(2) != 0) {
        ASSERT_EQ(*rise + pit.RisePeriod(2), pit.NextRisingEdge(2, *rise)) << "after " << *rise;
        ++settled;
      }
    }
    EXPECT_EQ(rises, c.rises);
    EXPECT_EQ(settled, c.settled);
  }
  EXPECT_EQ(Programmed(0xB6, {1, 0}).RisePeriod(2), 0u);  // never low
  EXPECT_EQ(Programmed(0xB4, {1, 0}).RisePeriod(2), 0u);  // never high
}

TEST(PitEdges, StopWhileTheGateIsLow) {
  Pit pit = Programmed(0xB6, {100, 0});
  pit.SetGate(2, false, kT0 + 60);
  EXPECT_EQ(pit.NextEdge(2, kT0 + 60), std::nullopt);
  Pit paused = Programmed(0x90, {200});
  paused.SetGate(2, false, kT0 + 50);
  EXPECT_EQ(paused.NextEdge(2, kT0 + 50), std::nullopt);
}

TEST(PitReset, LeavesTheBiosState) {
  Pit pit;
  pit.WriteControl(0x90, 0);
  pit.Reset(5000);
  EXPECT_EQ(pit.Mode(0), 3);
  EXPECT_EQ(pit.Divisor(0), 65536u);
  EXPECT_EQ(pit.NextRisingEdge(0, 5000), 5000u + 65536);
  EXPECT_EQ(pit.HighClocks(0, 5000, 5000 + 65536), 32768u);
  EXPECT_EQ(pit.Mode(2), 3);
  EXPECT_EQ(pit.Divisor(2), 65536u);
  EXPECT_TRUE(pit.Output(2, 6000));  // gate low
  EXPECT_EQ(pit.NextRisingEdge(2, 6000), std::nullopt);
  pit.SetGate(2, true, 7000);
  EXPECT_EQ(pit.NextRisingEdge(2, 7000), 7000u + 65536);
}

TEST(PitReadCounter, LatchHoldsTheCountForBothBytes) {
  Pit pit;
  pit.WriteControl(0x34, 0);
  pit.WriteCounter(0, 0xE8, kT0);  // 1000
  pit.WriteCounter(0, 0x03, kT0);
  pit.WriteControl(0x00, kT0 + 300);  // latch channel 0
  EXPECT_EQ(pit.Mode(0), 2);          // the latch command is not a mode
  const uint8_t low = pit.ReadCounter(0, kT0 + 400);
  const uint8_t high = pit.ReadCounter(0, kT0 + 500);
  EXPECT_EQ(low | high << 8, 700);
  // Unlatched, it reads the count as it runs.
  const uint8_t live_low = pit.ReadCounter(0, kT0 + 900);
  const uint8_t live_high = pit.ReadCounter(0, kT0 + 900);
  EXPECT_EQ(live_low | live_high << 8, 100);
}

}  // namespace
}  // namespace platform
