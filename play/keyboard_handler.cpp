#include "play/keyboard_handler.h"

#include "platform/pc.h"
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
  switch (code) {
    case 0x01: QuitRequest = 1; break;
    case 0x4B: PressMove(MoveLeft, MoveRight); break;
    case 0x4D: PressMove(MoveRight, MoveLeft); break;
    case 0x48:
    case 0x1C:
      ++KeyPresses;
      TurnPiece = 1;
      break;
    case 0x39:
    case 0x50: PressDrop(); break;
    case 0x0E: ToggleFreeze(); break;
    case 0x0F: BossRequest = 1; break;
    case 0x29: SoundOn = !SoundOn; break;
    case 0xCB: MoveLeft = 0; break;
    case 0xCD: MoveRight = 0; break;
    case 0xC8:
    case 0x9C: TurnPiece = 0; break;
    case 0xB9:
    case 0xD0: DropPiece = 0; break;
    default: break;  // the E0h prefix of the grey keys among them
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
