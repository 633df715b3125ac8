#pragma once
// The keyboard buffer that the PC BIOS keeps in its data area, worked on directly: a ring of
// 2-byte entries (ASCII code at the lower offset, scan code above it) between the offsets held
// at 0x40:0x80 (start) and 0x40:0x82 (end), with head (0x40:0x1A, next key to take) and tail
// (0x40:0x1C, where the next key goes). Empty when head equals tail; full when advancing the
// tail would make it equal to the head, so one entry always stays free.
//
// Taking moves only the head and storing only the tail, so the main program can take keys
// while the BIOS keyboard interrupt stores them, without a lock. stuffKey is for interrupt
// context only (the keyboard guard), where it cannot meet the BIOS storing a key.

#include <cstdint>

class KeyBuffer {
public:
    static int hasKey();
    // The entry at head, left in place (test hasKey first).
    static void peekKey(uint8_t& ascii, uint8_t& scan);
    static uint8_t peekAscii();
    // Takes the entry at head. Empty buffer: returns 0 at once (outputs untouched) unless
    // `wait` is set, in which case it waits for a key.
    static int takeKey(uint8_t& ascii, uint8_t& scan, int wait);
    static uint8_t takeAscii();
    // Stores a key at the tail as if it had been typed; 0 when the buffer is full.
    static int stuffKey(uint8_t ascii, uint8_t scan);
    // stuffKey(character, 0) for each character, stopping after the first that does not fit.
    static int stuffText(const char* text);
    static void flushKeys();
    static int countKeys();
    static void clearKeys();
};
