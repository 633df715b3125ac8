/*
 * Serves programs that ask the BIOS for keys, reading the buffer that the keyboard interrupt
 * fills. Both checkKey() and readKey() go through next(), which peeks at the head, converts the
 * key for the standard service and removes it if asked.
 */
#include "platform/bios/keyboard_services.h"

#include "platform/bios/keyboard_buffer.h"
#include "platform/pc/cpu.h"

namespace bios {

namespace {

constexpr uint8_t GreyKeyAscii = 0xE0;
constexpr uint8_t KeypadScan = 0xE0;
constexpr uint8_t LastStandardScan = 0x84;

// The next key the service hands over, taking out any that it skips.
std::optional<KeyCode> next(DataArea& bda, KeyService service, bool take) {
    for (;;) {
        std::optional<KeyCode> key = nextKey(bda, false);
        if (!key) return std::nullopt;
        if (service == KeyService::Enhanced) {
            if (take) nextKey(bda, true);
            return key;
        }
        std::optional<KeyCode> standard = standardKey(*key);
        if (standard) {
            if (take) nextKey(bda, true);
            return standard;
        }
        // Removed even when only checking: a skipped key left at the head would block those behind
        // it and keep this loop from ending.
        nextKey(bda, true);
    }
}

}  // namespace

std::optional<KeyCode> standardKey(KeyCode key) {
    uint8_t ascii = asciiOf(key), scan = scanOf(key);
    // Must come before the limit test, which would drop scan 0xE0: 0xE02F becomes 0x352F.
    if (scan == KeypadScan) return keyCode(ascii == '/' ? 0x35 : 0x1C, ascii);
    if (scan > LastStandardScan) return std::nullopt;
    // Scan 0 is excepted because 0x00E0 is character 224 typed with Alt and the keypad, not a grey
    // key.
    if (ascii == GreyKeyAscii && scan != 0) return keyCode(scan, 0);
    return key;
}

std::optional<KeyCode> checkKey(KeyService service) {
    // Comes before the look at the buffer, so a key stored during the wait point is found by this
    // same call.
    pc::waitPoint(pc::WaitReason::Poll);
    DataArea bda(pc::machine().memory);
    return next(bda, service, false);
}

KeyCode readKey(KeyService service) {
    for (;;) {
        DataArea bda(pc::machine().memory);
        // A key already waiting is returned without passing a wait point.
        if (std::optional<KeyCode> key = next(bda, service, true)) return *key;
        pc::waitPoint(pc::WaitReason::KeyInput);
    }
}

bool storeKeystroke(KeyCode key) {
    DataArea bda(pc::machine().memory);
    return storeKey(bda, key);
}

uint8_t shiftFlags() { return DataArea(pc::machine().memory).byte(pc::bda::KeyboardFlags); }

uint16_t extendedShiftFlags() {
    DataArea bda(pc::machine().memory);
    using namespace pc::bda;
    // High byte: bit 0/1 left Ctrl/Alt, 2/3 right Ctrl/Alt, 4-7 Scroll, Num, Caps Lock and SysRq
    // held, as service 12h reports them.
    uint8_t held = bda.byte(KeyboardFlags2), right = bda.byte(KeyboardFlags3);
    uint8_t high = uint8_t((held & (LeftCtrlHeld | LeftAltHeld)) | (right & (RightCtrlHeld | RightAltHeld)) |
                           (held & (ScrollLockHeld | NumLockHeld | CapsLockHeld)));
    return uint16_t(high << 8 | bda.byte(KeyboardFlags));
}

}  // namespace bios
