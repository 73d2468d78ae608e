// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/boss_screen.h"

#include <cstdint>
#include <cstring>

#include "assets/resources.h"
#include "common/panel_icon.h"
#include "graphics/screen.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "sound/console_keys.h"
#include "sound/sample_player.h"
#include "sound/speaker_tone.h"
#include "sound/timer_tick.h"

namespace {

constexpr size_t kScreenBytes = size_t{kScreenWidth} * kScreenHeight;
constexpr uint16_t kBeepHz = 400;
constexpr uint16_t kBeepTicks = 6;

// One key a pass: Esc ends the wait, any other is read and dropped, so none is left for the
// game. With no key waiting the processor sleeps until the next interrupt.
bool EscReadOrHalt() {
  if (!KeyWaiting()) {
    platform::Halt();
    return false;
  }
  return ReadConsoleKey() == kEscKey;
}

void Beep() {
  SpeakerTone(kBeepHz);
  WaitTicks(kBeepTicks, kIconOnly);
  SpeakerOff();
}

}  // namespace

void ShowBossScreen() {
  auto* kept = static_cast<uint8_t*>(platform::GetMem(kScreenBytes));
  if (kept == nullptr) return;
  std::memcpy(kept, platform::FrameBuffer(), kScreenBytes);
  SetTextMode();
  std::memcpy(platform::TextPage(), BossTextScreen, sizeof BossTextScreen);
  while (!EscReadOrHalt()) {
  }
  // The mode set loads the BIOS palette; the game's own comes back with the next fade.
  SetGraphicsMode();
  std::memcpy(platform::FrameBuffer(), kept, kScreenBytes);
  platform::FreeMem(kept, kScreenBytes);
}

void PlainPause() {
  Beep();
  for (;;) {
    if (TickIsOdd()) {
      StepPanelIcon();
      while (TickIsOdd()) platform::Halt();
    }
    if (EscReadOrHalt()) break;
  }
  Beep();
}
