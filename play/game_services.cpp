// The game on the bare board: the options at their defaults, no sound.
#include "play/game_services.h"

#include "common/panel_icon.h"
#include "platform/cpu.h"
#include "sound/timer_tick.h"
#include "walkers/walker.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;

void PlaySampleAndWait(const Sample&) {}
void PlaySampleAnimated(const Sample&, bool) {}

void WaitTicks(uint16_t n, bool step_walkers) {
  const uint16_t start = TickCount;
  for (;;) {
    if (TickCount & 1) {
      if (step_walkers) StepAllWalkers();
      StepPanelIcon();
      while (TickCount & 1) platform::Halt();
    }
    if (static_cast<uint16_t>(TickCount - start) >= n) return;
    platform::Halt();
  }
}

void ShowBossScreen() {}
void PlainPause() {}
