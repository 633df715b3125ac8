#pragma once
// The BIOS data area, segment 0x40, at the real offsets of a PC BIOS. Only the bytes the BIOS
// code of this machine and the programs use are listed.

#include <cstdint>

namespace pc::bda {

inline constexpr uint16_t Segment = 0x40;

inline constexpr uint16_t EquipmentWord = 0x10;       // word: installed hardware
inline constexpr uint16_t MemorySize = 0x13;          // word: conventional memory in KiB
inline constexpr uint16_t KeyboardFlags = 0x17;       // byte: shift, ctrl, alt and lock states
inline constexpr uint16_t KeyboardFlags2 = 0x18;      // byte: keys held down (left ctrl/alt, locks)
inline constexpr uint16_t AltKeypad = 0x19;           // byte: Alt + keypad digits accumulator
inline constexpr uint16_t KeyBufferHead = 0x1A;       // word: offset of the next key to take
inline constexpr uint16_t KeyBufferTail = 0x1C;       // word: offset where the next key goes
inline constexpr uint16_t KeyBuffer = 0x1E;           // 16 words: the standard buffer
inline constexpr uint16_t KeyBufferDefaultEnd = 0x3E;
inline constexpr uint16_t VideoMode = 0x49;           // byte: current video mode
inline constexpr uint16_t VideoColumns = 0x4A;        // word: text columns
inline constexpr uint16_t VideoPageSize = 0x4C;       // word: bytes per page
inline constexpr uint16_t CursorPosition = 0x50;      // 8 words: column (low), row (high) per page
inline constexpr uint16_t CursorShape = 0x60;         // word: end line (low), start line (high)
inline constexpr uint16_t ActivePage = 0x62;          // byte
inline constexpr uint16_t CrtcPort = 0x63;            // word: 0x3D4 for colour
inline constexpr uint16_t TimerTicks = 0x6C;          // dword: ticks since midnight
inline constexpr uint16_t TimerOverflow = 0x70;       // byte: midnight passed
inline constexpr uint16_t BreakFlag = 0x71;           // byte: bit 7 set by Ctrl+Break
inline constexpr uint16_t KeyBufferStart = 0x80;      // word: offset of the buffer's first byte
inline constexpr uint16_t KeyBufferEnd = 0x82;        // word: offset just past the buffer
inline constexpr uint16_t VideoRows = 0x84;           // byte: text rows - 1
inline constexpr uint16_t CharacterHeight = 0x85;     // word: scan lines per character
inline constexpr uint16_t KeyboardFlags3 = 0x96;      // byte: E0 prefix seen, 101-key keyboard

// Bits of KeyboardFlags (0x17).
inline constexpr uint8_t RightShift = 0x01;
inline constexpr uint8_t LeftShift = 0x02;
inline constexpr uint8_t Ctrl = 0x04;
inline constexpr uint8_t Alt = 0x08;
inline constexpr uint8_t ScrollLock = 0x10;
inline constexpr uint8_t NumLock = 0x20;
inline constexpr uint8_t CapsLock = 0x40;
inline constexpr uint8_t Insert = 0x80;

// Bits of KeyboardFlags2 (0x18): keys held down now.
inline constexpr uint8_t LeftCtrlHeld = 0x01;
inline constexpr uint8_t LeftAltHeld = 0x02;
inline constexpr uint8_t ScrollLockHeld = 0x10;
inline constexpr uint8_t NumLockHeld = 0x20;
inline constexpr uint8_t CapsLockHeld = 0x40;
inline constexpr uint8_t InsertHeld = 0x80;

// Bits of KeyboardFlags3 (0x96).
inline constexpr uint8_t E1PrefixSeen = 0x01;
inline constexpr uint8_t E0PrefixSeen = 0x02;
inline constexpr uint8_t RightCtrlHeld = 0x04;
inline constexpr uint8_t RightAltHeld = 0x08;
inline constexpr uint8_t EnhancedKeyboard = 0x10;  // a 101/102-key keyboard is attached

// The time of day counts timer ticks (65536 counts each, about 18.2 a second) from midnight;
// a day has 0x1800B0 of them.
inline constexpr uint32_t TicksPerDay = 0x1800B0;

}  // namespace pc::bda
