/*
 * Works on the BIOS keyboard ring in place, fetching head, tail and bounds from the data area on
 * each use and keeping no copy. Taking reads an entry before moving the head, and stuffing fills
 * an entry before moving the tail, so a key becomes visible only when complete.
 */
#include "engine/keyboard/key_buffer.h"

#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

namespace {

using namespace pc::bda;

uint16_t word(uint16_t offset) { return pc::peekWord(Segment, offset); }
void setWord(uint16_t offset, uint16_t value) { pc::pokeWord(Segment, offset, value); }

// The offset after `offset`, wrapping to the start when it reaches or passes the end.
uint16_t advance(uint16_t offset) {
    uint16_t next = uint16_t(offset + 2);
    return next >= word(KeyBufferEnd) ? word(KeyBufferStart) : next;
}

}  // namespace

int KeyBuffer::hasKey() { return word(KeyBufferHead) != word(KeyBufferTail) ? 1 : 0; }

void KeyBuffer::peekKey(uint8_t& ascii, uint8_t& scan) {
    uint16_t head = word(KeyBufferHead);
    ascii = pc::peekByte(Segment, head);
    scan = pc::peekByte(Segment, uint16_t(head + 1));
}

uint8_t KeyBuffer::peekAscii() { return pc::peekByte(Segment, word(KeyBufferHead)); }

int KeyBuffer::takeKey(uint8_t& ascii, uint8_t& scan, int wait) {
    // Tests again after every wait, since a wake-up need not mean that a key arrived.
    while (!hasKey()) {
        if (!wait) return 0;
        pc::waitPoint(pc::WaitReason::KeyInput);
    }
    peekKey(ascii, scan);
    // Comes after the read, because moving the head frees the slot for the next stored key.
    setWord(KeyBufferHead, advance(word(KeyBufferHead)));
    return 1;
}

uint8_t KeyBuffer::takeAscii() {
    uint8_t ascii = 0, scan = 0;
    takeKey(ascii, scan, 1);
    return ascii;
}

int KeyBuffer::stuffKey(uint8_t ascii, uint8_t scan) {
    uint16_t tail = word(KeyBufferTail);
    // Writing before the full test harms no waiting key: the tail slot is the one kept free.
    pc::pokeByte(Segment, tail, ascii);
    pc::pokeByte(Segment, uint16_t(tail + 1), scan);
    uint16_t next = advance(tail);
    if (next == word(KeyBufferHead)) return 0;
    setWord(KeyBufferTail, next);
    return 1;
}

int KeyBuffer::stuffText(const char* text) {
    int stored = 0;
    for (; *text; ++text) {
        if (!stuffKey(uint8_t(*text), 0)) break;
        ++stored;
    }
    return stored;
}

void KeyBuffer::flushKeys() { setWord(KeyBufferHead, word(KeyBufferTail)); }

int KeyBuffer::countKeys() {
    int head = word(KeyBufferHead), tail = word(KeyBufferTail);
    if (head <= tail) return (tail - head) / 2;
    // Wrapped case: with start 0x1E, end 0x3E, head 0x3A and tail 0x22, (32 - 24) / 2 = 4 keys.
    return ((word(KeyBufferEnd) - word(KeyBufferStart)) - (head - tail)) / 2;
}

void KeyBuffer::clearKeys() {
    uint16_t start = word(KeyBufferStart), end = word(KeyBufferEnd);
    for (uint16_t offset = start; offset < end; ++offset) pc::pokeByte(Segment, offset, 0);
    setWord(KeyBufferHead, start);
    setWord(KeyBufferTail, start);
}
