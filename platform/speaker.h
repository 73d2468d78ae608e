// The PC speaker as a sound card: the 1-bit speaker input (port 61h bit 1 AND timer 2's
// output) turned into band-limited 48 kHz mono PCM.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Pit;

class Speaker {
 public:
  static constexpr int kSampleRate = 48000;

  // Rendering costs time: a machine nobody listens to leaves it off.
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }

  // Integrates the speaker input over [last time, t), with the present state of port 61h
  // bit 1 and timer channel 2. The machine calls it before either changes.
  void AdvanceTo(Clocks t, const Pit& pit, bool data_enabled);

  // Moves the PCM rendered so far to the end of `out`.
  void TakeSamples(std::vector<int16_t>& out);

 private:
  bool enabled_ = false;
  Clocks rendered_to_ = 0;
  std::vector<int16_t> pending_;
  // The implementation's filter state lives here.
};

}  // namespace platform
