// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace platform {

namespace {

int64_t Signed(Clocks t) { return static_cast<int64_t>(t); }

int64_t FloorDiv(int64_t x, int64_t n) {
  int64_t q = x / n;
  if (x % n < 0) --q;
  return q;
}

}  // namespace

// --- Wave: the output between writes, in closed form ---

Pit::Wave Pit::Wave::Constant(bool level) {
  Wave w;
  w.level = level;
  return w;
}

Pit::Wave Pit::Wave::Periodic(Clocks origin, uint32_t period, uint32_t high) {
  Wave w;
  w.kind = Kind::kPeriodic;
  w.origin = origin;
  w.period = period;
  w.high = high;
  return w;
}

uint32_t Pit::Wave::Phase(Clocks t) const {
  const int64_t x = Signed(t - origin);
  return static_cast<uint32_t>(x - FloorDiv(x, period) * period);
}

bool Pit::Wave::Level(Clocks t) const {
  switch (kind) {
    case Kind::kConstant: return level;
    case Kind::kOneShot: return t >= origin;
    case Kind::kPeriodic: return Phase(t) < high;
  }
  return level;
}

int64_t Pit::Wave::HighUpTo(Clocks t) const {
  switch (kind) {
    case Kind::kConstant: return level ? Signed(t) : 0;
    case Kind::kOneShot: return t > origin ? Signed(t - origin) : 0;
    case Kind::kPeriodic: {
      const int64_t x = Signed(t - origin);
      const int64_t q = FloorDiv(x, period);
      return q * high + std::min<int64_t>(x - q * period, high);
    }
  }
  return 0;
}

std::optional<Clocks> Pit::Wave::NextRise(Clocks after) const {
  switch (kind) {
    case Kind::kConstant: return std::nullopt;
    case Kind::kOneShot:
      if (origin > after) return origin;
      return std::nullopt;
    case Kind::kPeriodic:
      if (!Toggles()) return std::nullopt;
      return origin + static_cast<Clocks>((FloorDiv(Signed(after - origin), period) + 1) * period);
  }
  return std::nullopt;
}

std::optional<Clocks> Pit::Wave::NextChange(Clocks after) const {
  if (kind != Kind::kPeriodic) return NextRise(after);  // a one-shot only rises
  if (!Toggles()) return std::nullopt;
  const uint32_t phase = Phase(after);
  return after + (phase < high ? high - phase : period - phase);
}

int Pit::Wave::ChangesBetween(Clocks from, Clocks to, Clocks* changes, int room) const {
  if (kind == Kind::kOneShot) return OneShotCourse(from, to, changes).count;
  if (!Toggles()) return 0;
  return PeriodicChangesBetween(from, to, changes, room);
}

int Pit::Wave::PeriodicChangesBetween(Clocks from, Clocks to, Clocks* changes, int room) const {
  const uint32_t phase = Phase(from);
  bool high_now = phase < high;
  Clocks at = from + (high_now ? high - phase : period - phase);
  int count = 0;
  for (; count < room && at < to; ++count) {
    changes[count] = at;
    high_now = !high_now;
    at += high_now ? high : period - high;
  }
  return count;
}

// --- Channel bookkeeping ---

uint32_t Pit::HighPart(uint8_t mode, uint32_t count) {
  return mode == pit::kRateGenerator ? count - 1 : (count + 1) / 2;
}

void Pit::Settle(Channel& ch, Clocks now) {
  if (ch.switching && now >= ch.switch_at) {
    ch.wave = ch.next;
    ch.switching = false;
  }
}

const Pit::Wave& Pit::WaveAt(const Channel& ch, Clocks t) {
  return ch.switching && t >= ch.switch_at ? ch.next : ch.wave;
}

void Pit::LoadCount(Channel& ch, uint32_t raw, Clocks now) {
  const bool running = ch.has_count && ch.gate;
  SetCount(ch, raw);
  switch (ch.mode) {
    case pit::kInterruptOnTerminalCount:
      if (ch.gate) {
        StartOneShot(ch, now);
      } else {
        ch.remaining = ch.count;
        ch.wave = Wave::Constant(false);
      }
      break;
    case pit::kRateGenerator:
    case pit::kSquareWave:
      if (running) {
        ScheduleCount(ch, now);
      } else {
        ch.wave = ch.gate ? Wave::Periodic(now, ch.count, HighPart(ch.mode, ch.count))
                          : Wave::Constant(true);
      }
      break;
    default:
      break;  // modes 1, 4 and 5 are not modelled: the output stays high
  }
}

// A running mode 2 counter reloads at the end of its period, a mode 3 counter at the end of
// its half-cycle, as the 8254 does; mode 3 then goes on with the half the edge begins.
void Pit::ScheduleCount(Channel& ch, Clocks now) {
  const Wave& w = ch.wave;
  const uint32_t phase = w.Phase(now);
  const uint32_t high = HighPart(ch.mode, ch.count);
  if (ch.mode == pit::kSquareWave && phase < w.high) {
    ch.switch_at = now + (w.high - phase);  // falling edge: the new count starts low
    ch.next = Wave::Periodic(ch.switch_at - high, ch.count, high);
  } else {
    ch.switch_at = now + (w.period - phase);  // rising edge: a new period begins
    ch.next = Wave::Periodic(ch.switch_at, ch.count, high);
  }
  ch.switching = true;
}

// What the counting element holds: the 8254's own value, near enough for a program that
// reads it to see it counting down.
uint16_t Pit::CountValue(const Channel& ch, Clocks now) {
  const Wave& w = WaveAt(ch, now);
  switch (w.kind) {
    case Wave::Kind::kOneShot: return static_cast<uint16_t>(w.origin - now);
    case Wave::Kind::kPeriodic: {
      const uint32_t phase = w.Phase(now);
      if (ch.mode != pit::kSquareWave) return static_cast<uint16_t>(w.period - phase);
      return static_cast<uint16_t>(w.period - 2 * (phase < w.high ? phase : phase - w.high));
    }
    case Wave::Kind::kConstant: break;
  }
  const bool one_shot_running = ch.mode == pit::kInterruptOnTerminalCount && ch.has_count;
  return static_cast<uint16_t>(one_shot_running ? ch.remaining : ch.count);
}

// --- Ports ---

void Pit::Reset(Clocks now) {
  channels_ = {};
  WriteControl(pit::ControlWord(0, pit::kSquareWave), now);
  WriteCounter(0, 0, now);
  WriteCounter(0, 0, now);
  SetGate(2, false, now);
  WriteControl(pit::ControlWord(2, pit::kSquareWave), now);
  WriteCounter(2, 0, now);
  WriteCounter(2, 0, now);
}

void Pit::WriteControl(uint8_t value, Clocks now) {
  const int channel = value >> 6;
  if (channel == 3) return;  // the read-back command: nothing the game uses
  Channel& ch = channels_[channel];
  const uint8_t access = (value >> 4) & 3;
  if (access == 0) {  // counter latch: the mode stays
    if (!ch.latched) {
      ch.latch = CountValue(ch, now);
      ch.latched = true;
      ch.read_high = false;
    }
    return;
  }
  uint8_t mode = (value >> 1) & 7;
  if (mode >= 6) mode = static_cast<uint8_t>(mode - 4);
  ch.mode = mode;
  ch.access = access;
  ch.expect_high = false;
  ch.has_count = false;
  ch.switching = false;
  ch.latched = false;
  ch.read_high = false;
  // Mode 0 waits low, the others high.
  ch.wave = Wave::Constant(mode != pit::kInterruptOnTerminalCount);
}

void Pit::WriteCounterByte(Channel& ch, uint8_t value, Clocks now) {
  Settle(ch, now);
  if (ch.access == 1) return LoadCount(ch, value, now);
  if (ch.access == 2) return LoadCount(ch, static_cast<uint32_t>(value) << 8, now);
  if (!ch.expect_high) {
    ch.low_byte = value;
    ch.expect_high = true;
    if (ch.mode == pit::kInterruptOnTerminalCount) {  // the first byte stops a one-shot
      ch.has_count = false;
      ch.wave = Wave::Constant(false);
    }
    return;
  }
  ch.expect_high = false;
  LoadCount(ch, ch.low_byte | static_cast<uint32_t>(value) << 8, now);
}

uint8_t Pit::ReadCounter(int channel, Clocks now) {
  Channel& ch = channels_[channel];
  Settle(ch, now);
  const uint16_t value = ch.latched ? ch.latch : CountValue(ch, now);
  bool high_byte = ch.access == 2;
  bool last = true;
  if (ch.access == 3) {
    high_byte = ch.read_high;
    last = ch.read_high;
    ch.read_high = !ch.read_high;
  }
  if (last) ch.latched = false;
  return static_cast<uint8_t>(high_byte ? value >> 8 : value);
}

void Pit::SetGate(int channel, bool high, Clocks now) {
  Channel& ch = channels_[channel];
  Settle(ch, now);
  if (ch.gate == high) return;
  ch.gate = high;
  if (!ch.has_count) return;
  switch (ch.mode) {
    case pit::kInterruptOnTerminalCount:  // the gate pauses the count
      if (!high) {
        ch.remaining = ch.wave.kind == Wave::Kind::kOneShot && ch.wave.origin > now
                           ? ch.wave.origin - now
                           : 0;
        ch.wave = Wave::Constant(ch.remaining == 0);
      } else {
        ch.wave = ch.remaining > 0 ? Wave::OneShot(now + ch.remaining) : Wave::Constant(true);
      }
      break;
    case pit::kRateGenerator:
    case pit::kSquareWave:
      // A low gate holds the output high; the rising gate starts the newest count.
      ch.switching = false;
      ch.wave = high ? Wave::Periodic(now, ch.count, HighPart(ch.mode, ch.count))
                     : Wave::Constant(true);
      break;
    default:
      break;
  }
}

// --- The output ---

bool Pit::Output(int channel, Clocks t) const {
  return WaveAt(channels_[channel], t).Level(t);
}

std::optional<Clocks> Pit::NextRisingEdge(int channel, Clocks after) const {
  const Channel& ch = channels_[channel];
  if (ch.switching && ch.switch_at > after) {
    const std::optional<Clocks> before = ch.wave.NextRise(after);
    if (before && *before < ch.switch_at) return before;
    if (!ch.wave.Level(ch.switch_at - 1) && ch.next.Level(ch.switch_at)) return ch.switch_at;
    return ch.next.NextRise(ch.switch_at);
  }
  return WaveAt(ch, after).NextRise(after);
}

std::optional<Clocks> Pit::NextEdge(int channel, Clocks after) const {
  const Channel& ch = channels_[channel];
  if (ch.switching && ch.switch_at > after) {
    const std::optional<Clocks> before = ch.wave.NextChange(after);
    if (before && *before < ch.switch_at) return before;
    if (ch.wave.Level(ch.switch_at - 1) != ch.next.Level(ch.switch_at)) return ch.switch_at;
    return ch.next.NextChange(ch.switch_at);
  }
  return WaveAt(ch, after).NextChange(after);
}

Clocks Pit::HighClocks(int channel, Clocks from, Clocks to) const {
  if (to <= from) return 0;
  const Channel& ch = channels_[channel];
  if (ch.switching && from < ch.switch_at && ch.switch_at < to) {
    return static_cast<Clocks>(ch.wave.HighUpTo(ch.switch_at) - ch.wave.HighUpTo(from) +
                               ch.next.HighUpTo(to) - ch.next.HighUpTo(ch.switch_at));
  }
  const Wave& w = WaveAt(ch, from);
  return static_cast<Clocks>(w.HighUpTo(to) - w.HighUpTo(from));
}

// One wave holds all through the span, unless a count is taken up within it.
Pit::Course Pit::CourseOfAnyWave(int channel, Clocks from, Clocks to, Clocks* edges, int room) const {
  const Channel& ch = channels_[channel];
  if (ch.switching && from < ch.switch_at && ch.switch_at < to) return CourseEdgeByEdge(channel, from, to, edges, room);
  const Wave& w = WaveAt(ch, from);
  const Course course{w.Level(from), w.ChangesBetween(from, to, edges, room)};
  if constexpr (kCheckFastPaths) CheckCourse("one wave's course, Pit::CourseOfAnyWave", channel, from, to, room, {course, edges});
  return course;
}

Pit::Course Pit::CourseEdgeByEdge(int channel, Clocks from, Clocks to, Clocks* edges, int room) const {
  Course course{Output(channel, from), 0};
  for (Clocks at = from; course.count < room; ++course.count) {
    const std::optional<Clocks> next = NextEdge(channel, at);
    if (!next || *next >= to) break;
    at = edges[course.count] = *next;
  }
  return course;
}

// --- The fast paths checked against the general ones ---

namespace {

std::string CourseText(Pit::Course course, const Clocks* edges) {
  std::string text = course.high_at_from ? "high" : "low";
  text += ", " + std::to_string(course.count) + " edges";
  for (int i = 0; i < course.count; ++i) text += (i == 0 ? ": " : " ") + std::to_string(edges[i]);
  return text;
}

}  // namespace

void Pit::CheckOneShotCount(const Channel& before, uint8_t value, Clocks now, const Channel& after) {
  Channel general = before;
  WriteCounterByte(general, value, now);
  if (after == general) return;
  const auto text = [](const Channel& ch) {
    return "count " + std::to_string(ch.count) + ", output rising at " + std::to_string(ch.wave.origin);
  };
  FastPathDisagrees("the one-shot's count, Pit::WriteCounter",
                    "the byte " + std::to_string(value) + " at " + std::to_string(now) + " leaves " + text(after) +
                        ", the general write " + text(general));
}

void Pit::CheckCourse(std::string_view path, int channel, Clocks from, Clocks to, int room, FoundCourse fast) const {
  std::vector<Clocks> edges(static_cast<size_t>(room));
  const Course general = CourseEdgeByEdge(channel, from, to, edges.data(), room);
  if (general.high_at_from == fast.course.high_at_from && general.count == fast.course.count &&
      std::equal(edges.begin(), edges.begin() + general.count, fast.edges)) {
    return;
  }
  FastPathDisagrees(path, "channel " + std::to_string(channel) + " from " + std::to_string(from) + " to " +
                              std::to_string(to) + ": " + CourseText(fast.course, fast.edges) +
                              "; edge by edge: " + CourseText(general, edges.data()));
}

}  // namespace platform
