/*
 * Hooks the keyboard and print screen interrupts and decides for each scan code whether the saved
 * handler gets to see it. The handlers record presses in keyFlags, which the program polls and
 * clears, and read the block bits the program sets there. swallowCount and lastScanCode carry
 * state from one keyboard interrupt to the next, because some rules depend on the previous code or
 * drop the following one.
 */
#include "engine/keyboard/key_guard.h"

#include "engine/keyboard/key_buffer.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

namespace {

constexpr uint8_t KeyboardVector = 0x09;
constexpr uint8_t PrintScreenVector = 0x05;
constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;

// The plain rules: a scan code that is the press (or release) of one guarded key, and how many
// scan codes a blocked key drops from there. A release never counts as pressed. The rules with
// conditions (Pause, Ctrl+Alt+Del, Ctrl+Break, Alt-keypad 3, NumLock after Ctrl) come first in
// onScanCode, and a scan code meets only the first rule that matches.
struct ScanRule {
    uint8_t scan;
    GuardKey key;
    bool press;
    uint16_t swallow;
};

constexpr ScanRule ScanRules[] = {
    {0xC5, NumLock, false, 1},
    {0x3A, CapsLock, true, 1},
    {0xBA, CapsLock, false, 2},  // the release and the scan code after it
    {0x46, ScrollLock, true, 1},
    {0xC6, ScrollLock, false, 1},
    {0x1D, Ctrl, true, 1},
    {0x9D, Ctrl, false, 1},
    {0x2A, LeftShift, true, 1},
    {0xAA, LeftShift, false, 1},
    {0x36, RightShift, true, 1},
    {0xB6, RightShift, false, 1},
    {0x38, Alt, true, 1},
    {0xB8, Alt, false, 1},
};

}  // namespace

void KeyGuard::install() {
    if (installed) return;
    // Discards blocks set earlier, so keys have to be blocked after install; only CtrlBreak is
    // blocked here.
    keyFlags.fill(0);
    {
        // No key may arrive between the two steps: the new handler chains to the saved vector,
        // which must be filled in first.
        pc::InterruptsDisabled cli;
        savedKeyboardVector = pc::getVector(KeyboardVector);
        savedPrintScreenVector = pc::getVector(PrintScreenVector);
        pc::setVector(KeyboardVector, {&KeyGuard::keyboardInterrupt, this});
        pc::setVector(PrintScreenVector, {&KeyGuard::printScreenInterrupt, this});
    }
    installed = true;
    block(CtrlBreak);
}

void KeyGuard::remove() {
    if (!installed) return;
    {
        pc::InterruptsDisabled cli;
        // Puts back what install found, so a handler hooked later has to be removed before this
        // one.
        pc::setVector(KeyboardVector, savedKeyboardVector);
        pc::setVector(PrintScreenVector, savedPrintScreenVector);
    }
    installed = false;
}

void KeyGuard::blockAll() {
    for (int key = 0; key < GuardKeyCount; ++key) block(GuardKey(key));
}

void KeyGuard::unblockAll() {
    for (int key = 0; key < GuardKeyCount; ++key) unblock(GuardKey(key));
}

void KeyGuard::blockSystemKeys() {
    for (GuardKey key : {CtrlAltDel, CtrlBreak, Pause, PrintScreen}) block(key);
}

void KeyGuard::unblockLockKeys() {
    for (GuardKey key : {NumLock, CapsLock, ScrollLock}) unblock(key);
}

void KeyGuard::blockShiftKeys() {
    for (GuardKey key : {Alt, LeftShift, RightShift, Ctrl}) block(key);
}

void KeyGuard::unblockShiftKeys() {
    for (GuardKey key : {Alt, LeftShift, RightShift, Ctrl}) unblock(key);
}

int KeyGuard::wasPressed(GuardKey key) {
    if (!(keyFlags[key] & Pressed)) return 0;
    clearPressed(key);
    return 1;
}

void KeyGuard::clearAllPressed() {
    for (int key = 0; key < GuardKeyCount; ++key) clearPressed(GuardKey(key));
}

int KeyGuard::takePressed() {
    for (int key = 0; key < GuardKeyCount; ++key) {
        if (keyFlags[key] & Pressed) {
            clearPressed(GuardKey(key));
            return key;
        }
    }
    // Unambiguous as "none", because no rule marks NoGuardKey as pressed.
    return 0;
}

void KeyGuard::keyboardInterrupt(void* guard) { static_cast<KeyGuard*>(guard)->onScanCode(); }
void KeyGuard::printScreenInterrupt(void* guard) { static_cast<KeyGuard*>(guard)->onPrintScreen(); }

void KeyGuard::onScanCode() {
    uint8_t s = pc::inp(KeyboardDataPort);
    // While codes are being dropped no rule is tried, so a swallowed code does not count as a
    // press.
    if (swallowCount == 0) {
        uint8_t p = lastScanCode;
        // The BIOS handler maintains this byte, so a Ctrl press dropped here never sets its flag
        // for the combinations below.
        uint8_t flags = pc::peekByte(pc::bda::Segment, pc::bda::KeyboardFlags);
        auto pressed = [this](GuardKey key) {
            // Recorded whether or not the key is blocked, so the program can still poll a key that
            // the BIOS never sees.
            keyFlags[key] |= Pressed;
            return (keyFlags[key] & Blocked) != 0;
        };
        auto isBlocked = [this](GuardKey key) { return (keyFlags[key] & Blocked) != 0; };

        if (s == 0xC5 && p == 0x45) {
            if (pressed(Pause)) {
                swallowCount = 1;
                KeyBuffer::stuffKey(0x32, 0x32);
            }
        } else if ((flags & 0x0C) == 0x0C && s == 0x53) {
            if (pressed(CtrlAltDel)) swallowCount = 2;
        } else if ((flags & 0x04) && (s == 0x2E || s == 0x46 || s == 0x03)) {
            // Scan code 0x46 is also Scroll Lock; with Ctrl held it is handled here and never
            // reaches the ScrollLock rule.
            if (pressed(CtrlBreak)) swallowCount = 2;
        } else if (s == 0xB8 && pc::peekByte(pc::bda::Segment, pc::bda::AltKeypad) == 3) {
            // The BIOS would turn the keypad value 3 into character 3, the code of Ctrl+C.
            // Clearing the value prevents that, while the Alt release itself still goes through,
            // so Alt does not stay held.
            if (pressed(CtrlBreak)) pc::pokeByte(pc::bda::Segment, pc::bda::AltKeypad, 0);
        } else if (s == 0x45 && p != 0x1D) {
            // After 0x1D the code falls through to the table, which has no entry for 0x45, so it
            // passes to the BIOS.
            if (pressed(NumLock)) swallowCount = 1;
        } else {
            for (const ScanRule& rule : ScanRules) {
                if (rule.scan != s) continue;
                bool blocked = rule.press ? pressed(rule.key) : isBlocked(rule.key);
                if (blocked) swallowCount = rule.swallow;
                break;
            }
        }
    }
    // Updated for dropped codes too, so the next interrupt compares against the code that really
    // came before.
    lastScanCode = s;
    // The count includes the current code: 1 drops just this one, 2 also drops the next.
    if (swallowCount > 0) {
        // The BIOS handler normally acknowledges the interrupt; when it is skipped this must be
        // done here, or the controller would hold back further keyboard interrupts.
        pc::outp(PicCommandPort, EndOfInterrupt);
        --swallowCount;
        return;
    }
    pc::callHandler(savedKeyboardVector);
}

void KeyGuard::onPrintScreen() {
    keyFlags[PrintScreen] |= Pressed;
    if (!(keyFlags[PrintScreen] & Blocked)) pc::callHandler(savedPrintScreenVector);
}
