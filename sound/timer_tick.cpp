// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/timer_tick.h"

#include "platform/cpu.h"
#include "platform/pc.h"
#include "sound/sample_player.h"

uint16_t TickCount = 0;

namespace {
platform::InterruptHandler SavedTimerVector = nullptr;
}  // namespace

void GameTickHandler() {
  ++TickCount;
  platform::OutPort(platform::ports::kPicCommand, platform::kEndOfInterrupt);
}

void SetTimerRate(uint16_t hz) {
  const uint16_t divisor = hz == 0 ? 0 : static_cast<uint16_t>(platform::kPitHz / hz);
  platform::Cli();
  platform::OutPort(platform::ports::kPitControl,
                    platform::pit::ControlWord(0, platform::pit::kRateGenerator));
  platform::OutPort(platform::ports::kPitCounter0, static_cast<uint8_t>(divisor));
  platform::OutPort(platform::ports::kPitCounter0, static_cast<uint8_t>(divisor >> 8));
  platform::Sti();
}

void InstallGameTick() {
  SetTimerRate(0);
  TickCount = 0;
  SavedTimerVector = platform::GetVector(kTimerInterrupt);
  platform::SetVector(kTimerInterrupt, &GameTickHandler);
  // Every sample from now on hands the timer back to the game tick, not to the BIOS.
  AfterSampleVector = &GameTickHandler;
}

void RemoveGameTick() { platform::SetVector(kTimerInterrupt, SavedTimerVector); }
