// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/keyboard_handler.h"

#include "platform/pc.h"
#include "platform/scan_codes.h"
#include "sound/sample_player.h"

uint8_t MoveLeft = 0;
uint8_t MoveRight = 0;
uint8_t TurnPiece = 0;
uint8_t DropPiece = 0;
uint8_t QuitRequest = 0;
uint8_t Frozen = 0;
uint8_t BossRequest = 0;
uint8_t FreezeCharge = 0;
uint32_t KeyPresses = 0;

namespace {

constexpr uint8_t kKeyboardInterrupt = 9;

platform::InterruptHandler SavedKeyboardVector = nullptr;

// A press of one direction that finds the other one pending only cancels it.
void PressMove(uint8_t& move, uint8_t& opposite) {
  if (opposite) opposite = 0;
  else move = 1;
  ++KeyPresses;
}

void PressDrop() {
  if (Frozen) Frozen = 0;
  else DropPiece = 1;
  ++KeyPresses;
}

void ToggleFreeze() {
  Frozen = !Frozen;
  if (Frozen) FreezeCharge = 1;
}

void ActOn(uint8_t code) {
  using namespace platform::scancode;
  switch (code) {
    case kEsc: QuitRequest = 1; break;
    case kLeft: PressMove(MoveLeft, MoveRight); break;
    case kRight: PressMove(MoveRight, MoveLeft); break;
    case kUp:
    case kEnter:
      ++KeyPresses;
      TurnPiece = 1;
      break;
    case kSpace:
    case kDown: PressDrop(); break;
    case kBackspace: ToggleFreeze(); break;
    case kTab: BossRequest = 1; break;
    case kGrave: SoundOn = !SoundOn; break;
    case Released(kLeft): MoveLeft = 0; break;
    case Released(kRight): MoveRight = 0; break;
    case Released(kUp):
    case Released(kEnter): TurnPiece = 0; break;
    case Released(kSpace):
    case Released(kDown): DropPiece = 0; break;
    default: break;  // the prefix of the grey keys among them
  }
}

// The XT way: pulse bit 7 of port B, which every controller since takes in its stride.
void AcknowledgeKeyboard() {
  const uint8_t value = platform::InPort(platform::ports::kPortB);
  platform::OutPort(platform::ports::kPortB,
                    static_cast<uint8_t>(value | platform::kPortBKeyboardAcknowledge));
  platform::OutPort(platform::ports::kPortB, value);
}

}  // namespace

void SaveKeyboardVector() { SavedKeyboardVector = platform::GetVector(kKeyboardInterrupt); }

void InstallKeyboardHandler(platform::InterruptHandler handler) {
  platform::SetVector(kKeyboardInterrupt, handler);
}

void RestoreKeyboardVector() { platform::SetVector(kKeyboardInterrupt, SavedKeyboardVector); }

bool KeyboardVectorChanged() { return platform::GetVector(kKeyboardInterrupt) != SavedKeyboardVector; }

void PlayKeyboardHandler() {
  ActOn(platform::InPort(platform::ports::kKeyboardData));
  AcknowledgeKeyboard();
  platform::OutPort(platform::ports::kPicCommand, platform::kEndOfInterrupt);
}
