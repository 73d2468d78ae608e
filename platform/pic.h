// The 8259 interrupt controller, as far as the PC's first eight IRQs go: requests, the mask
// at port 21h, in-service bits cleared by a non-specific end-of-interrupt at port 20h.
#pragma once
#include <cstdint>
#include <optional>

namespace platform {

class Pic {
 public:
  void Raise(int irq) { request_ |= Bit(irq); }
  // Some IRQ is requested and not masked, whether or not what is in service holds it back.
  bool Requested() const { return (request_ & ~mask_) != 0; }
  // The IRQ the processor would take now: requested, not masked, and of higher priority than
  // everything in service (a handler that has not sent its end-of-interrupt blocks its own
  // IRQ and the lower ones).
  std::optional<int> Deliverable() const {
    const unsigned requested = request_ & ~mask_;
    if (requested == 0) return std::nullopt;
    const unsigned first = requested & (0u - requested);  // the highest priority asking
    if ((in_service_ & ((first << 1) - 1)) != 0) return std::nullopt;
    return IrqOf(first);
  }
  // The processor acknowledges: the request moves in service.
  void Acknowledge(int irq) {
    request_ = static_cast<uint8_t>(request_ & ~Bit(irq));
    in_service_ |= Bit(irq);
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
  static int IrqOf(unsigned bit);
  uint8_t request_ = 0;
  uint8_t in_service_ = 0;
  uint8_t mask_ = 0;
};

}  // namespace platform
