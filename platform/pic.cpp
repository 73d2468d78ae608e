#include "platform/pic.h"

namespace platform {

std::optional<int> Pic::Deliverable() const {
  if (!Requested()) return std::nullopt;
  for (int irq = 0; irq < 8; ++irq) {
    if (in_service_ & Bit(irq)) return std::nullopt;
    if ((request_ & ~mask_) & Bit(irq)) return irq;
  }
  return std::nullopt;
}

void Pic::Acknowledge(int irq) {
  request_ = static_cast<uint8_t>(request_ & ~Bit(irq));
  in_service_ |= Bit(irq);
}

void Pic::WriteCommand(uint8_t value) {
  if (value != 0x20) return;  // only the non-specific end-of-interrupt is modelled
  for (int irq = 0; irq < 8; ++irq) {
    if (in_service_ & Bit(irq)) {
      in_service_ = static_cast<uint8_t>(in_service_ & ~Bit(irq));
      return;
    }
  }
}

}  // namespace platform
