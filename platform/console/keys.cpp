#include "platform/console/keys.h"

#include "platform/console/console_state.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

#include <thread>

namespace console {

namespace {

using namespace pc::bda;

struct BufferBounds {
    uint16_t start, end;
};

// Where the BIOS keeps its keys; the standard 16 words when the data area says nothing usable.
BufferBounds bufferBounds() {
    uint16_t start = pc::peekWord(Segment, KeyBufferStart);
    uint16_t end = pc::peekWord(Segment, KeyBufferEnd);
    if (start == 0 || end <= start + 2 || ((end - start) & 1) != 0) return {KeyBuffer, KeyBufferDefaultEnd};
    return {start, end};
}

bool biosKeyWaiting() { return pc::peekWord(Segment, KeyBufferHead) != pc::peekWord(Segment, KeyBufferTail); }

// Takes the key at the head of the buffer: ASCII code in the low byte, scan code in the high.
uint16_t takeBiosKey() {
    BufferBounds bounds = bufferBounds();
    uint16_t head = pc::peekWord(Segment, KeyBufferHead);
    if (head < bounds.start || head >= bounds.end) head = bounds.start;  // a damaged pointer
    uint16_t key = pc::peekWord(Segment, head);
    head = uint16_t(head + 2);
    if (head >= bounds.end) head = bounds.start;
    pc::pokeWord(Segment, KeyBufferHead, head);
    return key;
}

}  // namespace

bool keyAvailable() {
    if (!pc::hasMachine()) return false;
    pc::waitPoint(pc::WaitReason::Poll);
    const ConsoleState& s = state();
    return s.pushedKey >= 0 || s.pendingScan >= 0 || biosKeyWaiting();
}

int readKey() {
    ConsoleState& s = state();
    if (s.pushedKey >= 0) {
        int key = s.pushedKey;
        s.pushedKey = -1;
        return key;
    }
    if (s.pendingScan >= 0) {
        int scan = s.pendingScan;
        s.pendingScan = -1;
        return scan;
    }
    if (!pc::hasMachine()) return -1;
    while (!biosKeyWaiting()) {
        pc::waitPoint(pc::WaitReason::KeyInput);
        // Offline, keys can come only from another thread of the host: let it run.
        if (!pc::machine().clockDriver() && !biosKeyWaiting()) std::this_thread::yield();
    }
    const uint16_t key = takeBiosKey();
    const uint8_t ascii = uint8_t(key);
    const uint8_t scan = uint8_t(key >> 8);
    if (ascii == 0 || (ascii == 0xE0 && scan != 0)) {
        s.pendingScan = scan;
        return 0;
    }
    return ascii;
}

bool pushKey(int key) {
    ConsoleState& s = state();
    if (s.pushedKey >= 0 || key < 0) return false;
    s.pushedKey = key & 0xFF;
    return true;
}

}  // namespace console
