// The BIOS keystroke buffer at 0040:001Eh: a ring of 16 words between the head, where INT 16h
// takes keystrokes out, and the tail, where the BIOS's INT 9 handler and a host's typed text
// put them in. One slot always stays empty, so that a full ring is told from an empty one.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

class Machine;

class KeyBuffer {
 public:
  // The program's view, the BIOS code it calls among it: each word read or written costs
  // machine time as any access of the BIOS data area does (cost_model.h).
  static KeyBuffer OfProgram();
  // A host's view: it looks and writes for free, and reaches no interrupt point.
  static KeyBuffer OfHost(Machine& machine);

  bool Empty() const;
  // False when the ring is full: the keystroke is lost.
  bool Store(uint16_t word) const;
  // The oldest keystroke, left in or taken out; only when not Empty.
  uint16_t Front() const;
  uint16_t Take() const;

 private:
  KeyBuffer(std::array<uint8_t, 256>& data, Machine* payer) : data_(data), payer_(payer) {}
  uint16_t Read(uint16_t offset) const;
  void Write(uint16_t offset, uint16_t word) const;
  void Pay() const;

  std::array<uint8_t, 256>& data_;
  Machine* payer_;  // nullptr for a host
};

}  // namespace platform
