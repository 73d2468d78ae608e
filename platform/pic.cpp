#include "platform/pic.h"

namespace platform {

int Pic::IrqOf(unsigned bit) {
  int irq = 0;
  while ((bit >> irq) != 1) ++irq;
  return irq;
}

}  // namespace platform
