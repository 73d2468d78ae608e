// The 8254 programmable interval timer as hardware: three counters on the 1,193,181 Hz clock,
// modes 0, 2 and 3, the gate, and the output as a function of machine time.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace platform {

class Pit {
 public:
  // The state the BIOS leaves: channels 0 and 2 in mode 3 at divisor 65536, gate 2 low.
  void Reset(Clocks now);

  void WriteControl(uint8_t value, Clocks now);             // port 43h
  void WriteCounter(int channel, uint8_t value, Clocks now);  // ports 40h..42h
  uint8_t ReadCounter(int channel, Clocks now);
  void SetGate(int channel, bool high, Clocks now);  // channel 2's gate is port 61h bit 0

  bool Output(int channel, Clocks t) const;
  // The first rising edge of the output strictly after `after` (IRQ 0 for channel 0), with
  // the present programming; nullopt when none will come.
  std::optional<Clocks> NextRisingEdge(int channel, Clocks after) const;
  // How many clocks of [from, to) the output is high, with the present programming.
  Clocks HighClocks(int channel, Clocks from, Clocks to) const;

  uint8_t Mode(int channel) const;
  // The count in effect: 65536 for a written 0.
  uint32_t Divisor(int channel) const;
  // True once a complete count has been written since the last control word or count.
  bool CountLoaded(int channel) const;

 private:
  struct Channel {
    uint8_t mode = 3;
    uint8_t access = 3;       // 1 low byte, 2 high byte, 3 low then high
    bool expect_high = false;  // the next write of an access-3 count is its high byte
    uint16_t pending = 0;
    uint32_t count = 65536;
    bool counting = true;
    bool gate = true;
    Clocks start = 0;        // when counting began with `count`
    bool out_initial = true;  // output level before `start` events, for mode 0 before the count
    bool latched = false;
    uint16_t latch = 0;
    bool read_high = false;
  };
  std::array<Channel, 3> channels_{};
};

}  // namespace platform
