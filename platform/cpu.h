// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's code sees of the processor: ports, interrupt flag, HLT, the vector table and
// software interrupts with a register record.
#pragma once
#include <cstdint>

namespace platform {

// A register record for software interrupts. Pointers stand in for the segment:offset pairs
// that a real call would pass (ES:DX for a DAC block or a pointer shape, ES:DX for a mouse
// event routine).
struct Registers;
using InterruptHandler = void (*)();
using FarRoutine = void (*)(const Registers&);

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  uint16_t flags = 0;
  const void* data = nullptr;
  FarRoutine routine = nullptr;

  static constexpr uint16_t kCarryFlag = 0x0001;
  static constexpr uint16_t kZeroFlag = 0x0040;

  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  bool zero() const { return (flags & kZeroFlag) != 0; }
  void set_zero(bool on) { flags = static_cast<uint16_t>(on ? flags | kZeroFlag : flags & ~kZeroFlag); }
};

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

void Cli();
void Sti();
bool InterruptsEnabled();
// HLT: returns once the next interrupt (or mouse driver event call) has been served.
void Halt();

// The vector table, as DOS functions 35h (get) and 25h (set) reach it.
InterruptHandler GetVector(uint8_t number);
void SetVector(uint8_t number, InterruptHandler handler);

// INT n for the BIOS and driver services: 10h video, 16h keyboard, 2Fh multiplex, 33h mouse.
void Interrupt(uint8_t number, Registers& regs);

}  // namespace platform
