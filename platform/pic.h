// SPDX-License-Identifier: GPL-3.0-or-later
// The 8259 interrupt controller, as far as the PC's first eight IRQs go: requests, the mask
// at port 21h, in-service bits cleared by a non-specific end-of-interrupt at port 20h.
#pragma once
#include <bit>
#include <cstdint>

namespace platform {

class Pic {
 public:
  void Raise(int irq) { request_ |= Bit(irq); }
  // Some IRQ is requested and not masked, whether or not what is in service holds it back.
  bool Requested() const { return (request_ & ~mask_) != 0; }
  static constexpr int kNoIrq = -1;
  // The processor takes the IRQ it may take now, and its request moves in service: requested,
  // not masked, and of higher priority than everything in service (a handler that has not
  // sent its end-of-interrupt blocks its own IRQ and the lower ones). kNoIrq when none may.
  int Take() {
    const unsigned requested = request_ & ~mask_;
    const unsigned first = requested & (0u - requested);  // the highest priority asking
    if (first == 0 || (in_service_ & ((first << 1) - 1)) != 0) return kNoIrq;
    request_ = static_cast<uint8_t>(request_ & ~first);
    in_service_ = static_cast<uint8_t>(in_service_ | first);
    return std::countr_zero(first);
  }
  // Port 20h. Only the non-specific end-of-interrupt is modelled: it ends the service of
  // the highest priority in service, the lowest bit set.
  void WriteCommand(uint8_t value) {
    if (value == 0x20) in_service_ = static_cast<uint8_t>(in_service_ & (in_service_ - 1));
  }
  void WriteMask(uint8_t value) { mask_ = value; }
  uint8_t mask() const { return mask_; }
  uint8_t in_service() const { return in_service_; }

 private:
  static constexpr uint8_t Bit(int irq) { return static_cast<uint8_t>(1u << irq); }
  uint8_t request_ = 0;
  uint8_t in_service_ = 0;
  uint8_t mask_ = 0;
};

}  // namespace platform
