/*
 * Runs the key ring purely from the head, tail, start and end words in the data area, keeping no
 * state of its own.
 */
#include "platform/bios/keyboard_buffer.h"

namespace bios {

namespace {

uint16_t advance(const DataArea& bda, uint16_t offset) {
    offset = uint16_t(offset + 2);
    // With bounds 0x1E and 0x3E, 0x3C steps to 0x3E and wraps to 0x1E.
    if (offset >= bda.word(pc::bda::KeyBufferEnd)) offset = bda.word(pc::bda::KeyBufferStart);
    return offset;
}

}  // namespace

bool storeKey(DataArea& bda, KeyCode key) {
    uint16_t tail = bda.word(pc::bda::KeyBufferTail);
    uint16_t next = advance(bda, tail);
    if (next == bda.word(pc::bda::KeyBufferHead)) return false;
    bda.setWord(tail, key);
    bda.setWord(pc::bda::KeyBufferTail, next);
    return true;
}

std::optional<KeyCode> nextKey(DataArea& bda, bool take) {
    uint16_t head = bda.word(pc::bda::KeyBufferHead);
    if (head == bda.word(pc::bda::KeyBufferTail)) return std::nullopt;
    KeyCode key = bda.word(head);
    if (take) bda.setWord(pc::bda::KeyBufferHead, advance(bda, head));
    return key;
}

// Moves only the head; the old entries stay in memory.
void flushKeys(DataArea& bda) { bda.setWord(pc::bda::KeyBufferHead, bda.word(pc::bda::KeyBufferTail)); }

}  // namespace bios
