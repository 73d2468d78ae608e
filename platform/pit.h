// SPDX-License-Identifier: GPL-3.0-or-later
// The 8254 programmable interval timer as hardware: three counters on the 1,193,181 Hz clock,
// modes 0, 2 and 3, the gate, and the output as a function of machine time.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/fast_path_check.h"
#include "platform/pc.h"

namespace platform {

class Pit {
 public:
  Pit() { Reset(0); }

  // The state the BIOS leaves: channels 0 and 2 in mode 3 at divisor 65536, gate 2 low.
  void Reset(Clocks now);

  void WriteControl(uint8_t value, Clocks now);  // port 43h
  // Ports 40h..42h. A low-byte count in mode 0 with the gate high is written at every sample
  // the sample player plays: it goes straight to the one-shot (a mode 0 counter never waits
  // for a boundary, so there is nothing to settle).
  void WriteCounter(int channel, uint8_t value, Clocks now) {
    Channel& ch = channels_[channel];
    if (ch.access == 1 && ch.mode == pit::kInterruptOnTerminalCount && ch.gate) {
      const Channel before = ch;
      SetCount(ch, value);
      StartOneShot(ch, now);
      if constexpr (kCheckFastPaths) CheckOneShotCount(before, value, now, ch);
    } else {
      WriteCounterByte(ch, value, now);
    }
  }
  uint8_t ReadCounter(int channel, Clocks now);
  void SetGate(int channel, bool high, Clocks now);  // channel 2's gate is port 61h bit 0

  bool Output(int channel, Clocks t) const;
  // The first rising edge of the output strictly after `after` (IRQ 0 for channel 0), with
  // the present programming; nullopt when none will come.
  std::optional<Clocks> NextRisingEdge(int channel, Clocks after) const;
  // The clocks from one rising edge to the next while the counter runs a settled count, as
  // timer 0 does between the sample player's writes, so that the next edge is found without
  // the general search; 0 while a new count waits for its boundary or the output never rises.
  uint32_t RisePeriod(int channel) const {
    const Channel& ch = channels_[channel];
    return ch.wave.Toggles() && !ch.switching ? ch.wave.period : 0;
  }
  // The first clock strictly after `after` whose output differs from the clock's before it,
  // with the present programming; nullopt when the output stays as it is.
  std::optional<Clocks> NextEdge(int channel, Clocks after) const;
  // How many clocks of [from, to) the output is high, with the present programming.
  Clocks HighClocks(int channel, Clocks from, Clocks to) const;
  // The output at `from` and, with the present programming, the edges (as NextEdge names
  // them) after `from` and before `to`: the first `room` of them at most (room >= 1) go to
  // `edges`, in order, and `count` says how many there are.
  struct Course {
    bool high_at_from;
    int count;
  };
  Course OutputCourse(int channel, Clocks from, Clocks to, Clocks* edges, int room) const {
    const Channel& ch = channels_[channel];
    // The sample player's one-shot, asked about at every sample, is answered without a call.
    if (ch.wave.kind == Wave::Kind::kOneShot && !ch.switching) {
      const Course course = ch.wave.OneShotCourse(from, to, edges);
      if constexpr (kCheckFastPaths) CheckCourse("the one-shot's course, Pit::OutputCourse", channel, from, to, room, {course, edges});
      return course;
    }
    return CourseOfAnyWave(channel, from, to, edges, room);
  }

  uint8_t Mode(int channel) const { return channels_[channel].mode; }
  // The last complete count written, 65536 for a written 0 (a running mode 2 or 3 counter
  // takes it up at its next boundary).
  uint32_t Divisor(int channel) const { return channels_[channel].count; }
  // True once a complete count has been written since the last control word, and not
  // between the two bytes of a low-then-high count.
  bool CountLoaded(int channel) const {
    const Channel& ch = channels_[channel];
    return ch.has_count && !ch.expect_high;
  }

 private:
  // What the output does while nobody writes: a constant level, a one-shot that rises at
  // `origin`, or a wave that repeats every `period` clocks and is high for the first `high`
  // clocks of each period counted from `origin`.
  struct Wave {
    enum class Kind : uint8_t { kConstant, kOneShot, kPeriodic };
    Kind kind = Kind::kConstant;
    bool level = true;
    Clocks origin = 0;
    uint32_t period = 1;
    uint32_t high = 1;
    bool operator==(const Wave&) const = default;

    static Wave Constant(bool level);
    static Wave OneShot(Clocks edge) {
      Wave w;
      w.kind = Kind::kOneShot;
      w.origin = edge;
      return w;
    }
    static Wave Periodic(Clocks origin, uint32_t period, uint32_t high);
    bool Level(Clocks t) const;
    // A periodic wave with edges: one never low (mode 3, count 1) or never high (mode 2,
    // count 1) has none.
    bool Toggles() const { return kind == Kind::kPeriodic && high != 0 && high < period; }
    // High clocks from a fixed origin of the wave's own up to t: differences give intervals.
    int64_t HighUpTo(Clocks t) const;
    std::optional<Clocks> NextRise(Clocks after) const;
    std::optional<Clocks> NextChange(Clocks after) const;
    Course OneShotCourse(Clocks from, Clocks to, Clocks* edges) const {
      if (from >= origin) return {true, 0};
      if (origin >= to) return {false, 0};
      edges[0] = origin;
      return {false, 1};
    }
    // The changes after `from` and before `to`, at most `room` of them; returns how many.
    int ChangesBetween(Clocks from, Clocks to, Clocks* changes, int room) const;
    // Out of line: a tone's many edges are rarer than the sample player's one.
    [[gnu::noinline]] int PeriodicChangesBetween(Clocks from, Clocks to, Clocks* changes, int room) const;
    // Where t falls in its period (kPeriodic).
    uint32_t Phase(Clocks t) const;
  };

  struct Channel {
    uint8_t mode = 0;
    uint8_t access = 3;        // 1 low byte, 2 high byte, 3 low then high
    bool expect_high = false;  // the next write of an access-3 count is its high byte
    uint8_t low_byte = 0;
    uint32_t count = 65536;  // the last complete count written
    bool has_count = false;  // a count is running or, gate low, waiting to run
    bool gate = true;
    Clocks remaining = 0;  // mode 0, gate low: clocks still to go to the terminal count
    Wave wave;
    // Modes 2 and 3 take a count rewritten while counting at a later boundary: `next` is in
    // force from `switch_at` on.
    bool switching = false;
    Clocks switch_at = 0;
    Wave next;
    bool latched = false;
    uint16_t latch = 0;
    bool read_high = false;  // the next read of an access-3 value is its high byte
    bool operator==(const Channel&) const = default;
  };

  static uint32_t HighPart(uint8_t mode, uint32_t count);
  static uint16_t CountValue(const Channel& ch, Clocks now);
  // Brings in a pending count whose boundary has passed.
  static void Settle(Channel& ch, Clocks now);
  static const Wave& WaveAt(const Channel& ch, Clocks t);
  static void WriteCounterByte(Channel& ch, uint8_t value, Clocks now);
  Course CourseOfAnyWave(int channel, Clocks from, Clocks to, Clocks* edges, int room) const;
  // The checks of the fast paths against the general ones (fast_path_check.h): the one-shot's
  // count against the general write of the byte to the channel as it was `before`, and a
  // course found in closed form against the one found edge by edge.
  static void CheckOneShotCount(const Channel& before, uint8_t value, Clocks now, const Channel& after);
  struct FoundCourse {
    Course course;
    const Clocks* edges;
  };
  void CheckCourse(std::string_view path, int channel, Clocks from, Clocks to, int room, FoundCourse fast) const;
  [[gnu::noinline]] Course CourseEdgeByEdge(int channel, Clocks from, Clocks to, Clocks* edges, int room) const;
  static void LoadCount(Channel& ch, uint32_t raw, Clocks now);
  static void SetCount(Channel& ch, uint32_t raw) {
    ch.count = raw == 0 ? 65536 : raw;
    ch.has_count = true;
  }
  // Mode 0, gate high: every count restarts the one-shot, low from now, high at the terminal
  // count.
  static void StartOneShot(Channel& ch, Clocks now) { ch.wave = Wave::OneShot(now + ch.count); }
  static void ScheduleCount(Channel& ch, Clocks now);

  std::array<Channel, 3> channels_{};
};

}  // namespace platform
