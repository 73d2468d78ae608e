// The memory the game addresses directly: the VGA frame buffer at A000h, the colour text
// page at B800h, and the BIOS data area at 0040h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr size_t kFrameBufferBytes = 0x10000;  // the whole A000h segment
inline constexpr size_t kTextPageBytes = 0x8000;      // B800h, eight 80 x 25 pages

// Taking a pointer to video memory costs nothing; a primitive that draws through it pays for
// the bytes it wrote, once, when it has drawn them (cost_model.h).
uint8_t* FrameBuffer();
uint8_t* TextPage();
void PayVideoWrites(size_t bytes);

// Offsets within segment 0040h.
namespace bda {
inline constexpr uint16_t kEquipment = 0x00;  // the first byte: it never changes
inline constexpr uint16_t kKeyboardFlags = 0x17;
inline constexpr uint16_t kKeyboardFlags2 = 0x18;
inline constexpr uint16_t kKeyBufferHead = 0x1A;
inline constexpr uint16_t kKeyBufferTail = 0x1C;
inline constexpr uint16_t kKeyBuffer = 0x1E;  // 16 words, up to 0040:003Dh
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kScreenColumns = 0x4A;
inline constexpr uint16_t kCursorPosition = 0x50;  // page 0: column, then row
inline constexpr uint16_t kTickCount = 0x6C;       // double word
inline constexpr uint16_t kMidnightFlag = 0x70;
inline constexpr uint16_t kKeyboardFlags3 = 0x96;
}  // namespace bda

uint8_t ReadBiosByte(uint16_t offset);
void WriteBiosByte(uint16_t offset, uint8_t value);
uint16_t ReadBiosWord(uint16_t offset);
void WriteBiosWord(uint16_t offset, uint16_t value);

}  // namespace platform
