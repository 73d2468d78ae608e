#include "sound/timer_tick.h"

#include "platform/cpu.h"
#include "sound/sample_player.h"

uint16_t TickCount = 0;

namespace {
platform::InterruptHandler SavedTimerVector = nullptr;
}  // namespace

void GameTickHandler() {
  ++TickCount;
  platform::OutPort(0x20, 0x20);
}

void SetTimerRate(uint16_t hz) {
  const uint16_t divisor = hz == 0 ? 0 : static_cast<uint16_t>(kTimerInputHz / hz);
  platform::Cli();
  platform::OutPort(0x43, 0x34);
  platform::OutPort(0x40, static_cast<uint8_t>(divisor));
  platform::OutPort(0x40, static_cast<uint8_t>(divisor >> 8));
  platform::Sti();
}

void InstallGameTick() {
  SetTimerRate(0);
  TickCount = 0;
  SavedTimerVector = platform::GetVector(8);
  platform::SetVector(8, &GameTickHandler);
  // Every sample from now on hands the timer back to the game tick, not to the BIOS.
  AfterSampleVector = &GameTickHandler;
}

void RemoveGameTick() { platform::SetVector(8, SavedTimerVector); }
