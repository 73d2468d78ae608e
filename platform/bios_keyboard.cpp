// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bios_keyboard.h"

#include <optional>

#include "platform/cpu.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/scan_codes.h"

namespace platform {
namespace {

// 0040:0017h
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                  kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40;
// 0040:0018h: which side is down, and which lock keys are held
constexpr uint8_t kLeftCtrl = 0x01, kLeftAlt = 0x02, kScrollHeld = 0x10, kNumHeld = 0x20,
                  kCapsHeld = 0x40;
// 0040:0096h
constexpr uint8_t kE0Prefix = 0x02, kRightCtrl = 0x04, kRightAlt = 0x08;

constexpr uint8_t kGreyCharacter = 0xE0;  // how the enhanced BIOS tells a grey key apart
constexpr uint8_t kKeypadFirst = scancode::kHome, kKeypadLast = scancode::kDelete;

constexpr uint16_t Word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

void SetFlag(uint16_t offset, uint8_t bits, bool on) {
  const uint8_t flags = ReadBiosByte(offset);
  WriteBiosByte(offset, static_cast<uint8_t>(on ? flags | bits : flags & ~bits));
}

// Ctrl and Alt each have a key on both sides; the summary bit is down while either is.
void SideKey(uint8_t left_bit, uint8_t right_bit, uint8_t summary_bit, bool extended, bool make) {
  if (extended) {
    SetFlag(bda::kKeyboardFlags3, right_bit, make);
  } else {
    SetFlag(bda::kKeyboardFlags2, left_bit, make);
  }
  const bool down = (ReadBiosByte(bda::kKeyboardFlags2) & left_bit) != 0 ||
                    (ReadBiosByte(bda::kKeyboardFlags3) & right_bit) != 0;
  SetFlag(bda::kKeyboardFlags, summary_bit, down);
}

// A lock key toggles its state once per press, however long it is held.
void LockKey(uint8_t state_bit, uint8_t held_bit, bool make) {
  if (make && (ReadBiosByte(bda::kKeyboardFlags2) & held_bit) == 0) {
    WriteBiosByte(bda::kKeyboardFlags, ReadBiosByte(bda::kKeyboardFlags) ^ state_bit);
  }
  SetFlag(bda::kKeyboardFlags2, held_bit, make);
}

// True when the code belonged to a shift or lock key, which types nothing.
bool ShiftKey(uint8_t scan, bool extended, bool make) {
  switch (scan) {
    case scancode::kLeftShift:
      SetFlag(bda::kKeyboardFlags, kLeftShift, make);
      return true;
    case scancode::kRightShift:
      SetFlag(bda::kKeyboardFlags, kRightShift, make);
      return true;
    case scancode::kCtrl:
      SideKey(kLeftCtrl, kRightCtrl, kCtrl, extended, make);
      return true;
    case scancode::kAlt:
      SideKey(kLeftAlt, kRightAlt, kAlt, extended, make);
      return true;
    case scancode::kCapsLock:
      LockKey(kCapsLock, kCapsHeld, make);
      return true;
    case scancode::kNumLock:
      LockKey(kNumLock, kNumHeld, make);
      return true;
    case scancode::kScrollLock:
      LockKey(kScrollLock, kScrollHeld, make);
      return true;
    default:
      return false;
  }
}

// Which table a keystroke comes from; Alt wins over Ctrl, Ctrl over Shift.
enum Modifier { kPlain, kShifted, kWithCtrl, kWithAlt };

Modifier ModifierOf(uint8_t flags) {
  if (flags & kAlt) return kWithAlt;
  if (flags & kCtrl) return kWithCtrl;
  return (flags & (kLeftShift | kRightShift)) ? kShifted : kPlain;
}

bool IsLetterKey(uint8_t scan) {
  const char c = KeyCharacter(scan, false);
  return c >= 'a' && c <= 'z';
}

// Keys whose keystrokes are not printable characters: plain, Shift, Ctrl, Alt (0: none).
struct ControlKey {
  uint8_t scan;
  uint16_t words[4];
};
constexpr ControlKey kControlKeys[] = {
    {scancode::kEsc, {0x011B, 0x011B, 0x011B, 0}},
    {scancode::kBackspace, {0x0E08, 0x0E08, 0x0E7F, 0}},
    {scancode::kTab, {0x0F09, 0x0F00, 0, 0}},
    {scancode::kEnter, {0x1C0D, 0x1C0D, 0x1C0A, 0}},
    {scancode::kSpace, {0x3920, 0x3920, 0x3920, 0x3920}},
};
// Ctrl with the main-block keys that have a control character besides the letters.
constexpr uint16_t kCtrlPunctuation[] = {0x0300, 0x071E, 0x0C1F, 0x1A1B, 0x1B1D, 0x2B1C};
// Ctrl with the cursor block, 47h (Home) to 53h (Delete).
constexpr uint8_t kCtrlCursor[] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                   0x90, 0x75, 0x91, 0x76, 0x92, 0x93};
constexpr char kKeypadCharacters[] = "789-456+1230.";
// F1..F10 under Shift, Ctrl and Alt move up by these; F11 and F12 by 2 each time.
constexpr uint8_t kFunctionOffsets[] = {0x00, 0x19, 0x23, 0x2D};

std::optional<uint16_t> AltKeystroke(uint8_t scan) {
  if (IsLetterKey(scan)) return Word(scan, 0);
  if (scan > scancode::kEsc && scan <= 0x0D) return Word(static_cast<uint8_t>(scan + 0x76), 0);
  return std::nullopt;
}

std::optional<uint16_t> CtrlKeystroke(uint8_t scan) {
  if (IsLetterKey(scan)) {
    return Word(scan, static_cast<uint8_t>(KeyCharacter(scan, false) - 'a' + 1));
  }
  for (uint16_t word : kCtrlPunctuation) {
    if ((word >> 8) == scan) return word;
  }
  return std::nullopt;
}

std::optional<uint16_t> MainKeystroke(uint8_t scan, uint8_t flags) {
  const Modifier modifier = ModifierOf(flags);
  for (const ControlKey& key : kControlKeys) {
    if (key.scan != scan) continue;
    if (key.words[modifier] == 0) return std::nullopt;
    return key.words[modifier];
  }
  if (modifier == kWithAlt) return AltKeystroke(scan);
  if (modifier == kWithCtrl) return CtrlKeystroke(scan);
  const bool caps = (flags & kCapsLock) != 0 && IsLetterKey(scan);
  const char c = KeyCharacter(scan, (modifier == kShifted) != caps);
  if (c == 0) return std::nullopt;
  return Word(scan, static_cast<uint8_t>(c));
}

std::optional<uint16_t> FunctionKeystroke(uint8_t scan, uint8_t flags) {
  const Modifier modifier = ModifierOf(flags);
  if (scan >= scancode::kF11) return Word(static_cast<uint8_t>(0x85 + (scan - scancode::kF11) + 2 * modifier), 0);
  return Word(static_cast<uint8_t>(scan + kFunctionOffsets[modifier]), 0);
}

// The keypad's cursor block gives digits with Num Lock on (or Shift held, but not both);
// its minus, plus and star keys always type their characters.
std::optional<uint16_t> KeypadKeystroke(uint8_t scan, uint8_t flags) {
  const Modifier modifier = ModifierOf(flags);
  if (modifier == kWithAlt) return std::nullopt;
  if (scan == scancode::kKeypadMultiply) {
    if (modifier == kWithCtrl) return std::nullopt;
    return Word(scan, '*');
  }
  const int index = scan - kKeypadFirst;
  if (modifier == kWithCtrl) return Word(kCtrlCursor[index], 0);
  const char c = kKeypadCharacters[index];
  const bool digits = ((flags & kNumLock) != 0) != (modifier == kShifted);
  if (c == '-' || c == '+' || digits) return Word(scan, static_cast<uint8_t>(c));
  return Word(scan, 0);
}

bool IsCursorKey(uint8_t scan) {
  return scan >= kKeypadFirst && scan <= kKeypadLast && scan != 0x4A && scan != 0x4C &&
         scan != 0x4E;
}

// The grey keys: the cursor block with E0h for a character, the keypad's Enter and slash
// with E0h for a scan code.
std::optional<uint16_t> GreyKeystroke(uint8_t scan, uint8_t flags) {
  const Modifier modifier = ModifierOf(flags);
  if (IsCursorKey(scan)) {
    if (modifier == kWithAlt) return Word(static_cast<uint8_t>(scan + 0x50), 0);
    if (modifier == kWithCtrl) return Word(kCtrlCursor[scan - kKeypadFirst], kGreyCharacter);
    return Word(scan, kGreyCharacter);
  }
  if (modifier == kWithAlt) return std::nullopt;
  if (scan == scancode::kEnter) return Word(kGreyCharacter, modifier == kWithCtrl ? 0x0A : 0x0D);
  if (scan == scancode::kSlash) return Word(kGreyCharacter, '/');
  return std::nullopt;
}

std::optional<uint16_t> Keystroke(uint8_t scan, bool extended, uint8_t flags) {
  if (extended) return GreyKeystroke(scan, flags);
  if ((scan >= scancode::kF1 && scan <= scancode::kF10) || scan == scancode::kF11 || scan == scancode::kF12) {
    return FunctionKeystroke(scan, flags);
  }
  if (scan == scancode::kKeypadMultiply || (scan >= kKeypadFirst && scan <= kKeypadLast)) {
    return KeypadKeystroke(scan, flags);
  }
  return MainKeystroke(scan, flags);
}

void TakeScanCode(uint8_t code) {
  if (code == scancode::kExtendedPrefix) {
    SetFlag(bda::kKeyboardFlags3, kE0Prefix, true);
    return;
  }
  const bool extended = (ReadBiosByte(bda::kKeyboardFlags3) & kE0Prefix) != 0;
  SetFlag(bda::kKeyboardFlags3, kE0Prefix, false);
  const uint8_t scan = code & ~scancode::kReleaseBit;
  const bool make = (code & scancode::kReleaseBit) == 0;
  if (ShiftKey(scan, extended, make) || !make) return;
  const std::optional<uint16_t> word = Keystroke(scan, extended, ReadBiosByte(bda::kKeyboardFlags));
  if (word) KeyBuffer::OfProgram().Store(*word);
}

// The functions older than the enhanced keyboard show its grey keys as the ones they knew.
uint16_t WithoutGreyCodes(uint16_t word) {
  const uint8_t scan = static_cast<uint8_t>(word >> 8);
  const uint8_t character = static_cast<uint8_t>(word);
  if (scan == kGreyCharacter) {
    return Word(character == 0x0D || character == 0x0A ? scancode::kEnter : scancode::kSlash, character);
  }
  if (character == kGreyCharacter && scan != 0) return Word(scan, 0);
  return word;
}

}  // namespace

void BiosKeyboardInterrupt() {
  TakeScanCode(InPort(ports::kKeyboardData));
  const uint8_t port_b = InPort(ports::kPortB);
  OutPort(ports::kPortB, port_b | kPortBKeyboardAcknowledge);
  OutPort(ports::kPortB, port_b);
  OutPort(ports::kPicCommand, kEndOfInterrupt);
}

void BiosKeyboardService(Registers& regs) {
  const uint8_t function = regs.ah();
  switch (function) {
    case 0x00:
    case 0x10: {
      // The BIOS waits with interrupts on, whatever its caller had; IRET gives the caller's
      // flag back.
      const bool enabled = InterruptsEnabled();
      if (!enabled) Sti();
      const KeyBuffer buffer = KeyBuffer::OfProgram();
      while (buffer.Empty()) Halt();
      const uint16_t word = buffer.Take();
      regs.ax = function == 0x00 ? WithoutGreyCodes(word) : word;
      if (!enabled) Cli();
      break;
    }
    case 0x01:
    case 0x11: {
      const KeyBuffer buffer = KeyBuffer::OfProgram();
      regs.set_zero(buffer.Empty());
      if (regs.zero()) break;
      const uint16_t word = buffer.Front();
      regs.ax = function == 0x01 ? WithoutGreyCodes(word) : word;
      break;
    }
    case 0x05:  // keystroke in CX into the buffer, as if typed; AL = 1 when it was full
      regs.set_al(KeyBuffer::OfProgram().Store(regs.cx) ? 0 : 1);
      break;
    default:
      break;
  }
}

}  // namespace platform
