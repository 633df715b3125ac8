#pragma once
// The BIOS keyboard services (interrupt 16h) on the current machine: test for a key, read one
// (waiting for it at a wait point of the program), store one, and the shift flags.
//
// The enhanced services (10h-12h) hand over the keys as the buffer holds them. The standard
// services (00h-02h) give them as an 84-key keyboard's BIOS would: the grey keys' ASCII 0xE0
// becomes 0, keypad Enter and keypad / get the scan codes of Enter and / (0x1C, 0x35), and keys
// an 84-key keyboard cannot type (scan codes above 0x84: F11, F12, and Ctrl or Alt with the
// grey and keypad keys) are taken out and skipped.

#include "platform/bios/key_translation.h"

#include <cstdint>
#include <optional>

namespace bios {

enum class KeyService {
    Standard,  // services 00h, 01h, 02h
    Enhanced,  // services 10h, 11h, 12h
};

// Services 01h/11h: the next key without taking it, or none. A wait point of the program.
std::optional<KeyCode> checkKey(KeyService service = KeyService::Enhanced);
// Services 00h/10h: takes the next key, waiting at wait points until there is one.
KeyCode readKey(KeyService service = KeyService::Enhanced);
// Service 05h: stores a key at the tail as if it had been typed; false when the buffer is full.
bool storeKeystroke(KeyCode key);
// Service 02h: the flags byte at 0x40:0x17; 12h adds the held keys in the high byte.
uint8_t shiftFlags();
uint16_t extendedShiftFlags();

// The key as a standard service gives it; none when it is one to skip.
std::optional<KeyCode> standardKey(KeyCode key);

}  // namespace bios
