#pragma once
// The keyboard guard sits in front of the BIOS keyboard handler (interrupt 9) and the print
// screen handler (interrupt 5). For twelve guarded keys it records that the key was pressed
// and, while the key is blocked, keeps it from the BIOS: the scan code is acknowledged at the
// interrupt controller and dropped. Both programs run with CtrlBreak blocked, so that Ctrl+C and
// Ctrl+Break never reach DOS.

#include "platform/pc/interrupt_vectors.h"

#include <array>
#include <cstdint>

enum GuardKey : uint8_t {
    NoGuardKey = 0,
    CtrlBreak = 1,
    CtrlAltDel = 2,
    Pause = 3,
    NumLock = 4,
    CapsLock = 5,
    ScrollLock = 6,
    Ctrl = 7,
    PrintScreen = 8,
    Alt = 9,
    LeftShift = 10,
    RightShift = 11,
};

inline constexpr int GuardKeyCount = 12;

class KeyGuard {
public:
    // Bits of keyFlags.
    static constexpr uint8_t Blocked = 0x01;
    static constexpr uint8_t Pressed = 0x02;

    void install();
    void remove();

    void block(GuardKey key) { keyFlags[key] |= Blocked; }
    void unblock(GuardKey key) { keyFlags[key] &= uint8_t(~Blocked); }
    void blockAll();
    void unblockAll();
    void blockSystemKeys();
    void unblockLockKeys();
    void blockShiftKeys();
    void unblockShiftKeys();

    int wasPressed(GuardKey key);
    void clearPressed(GuardKey key) { keyFlags[key] &= uint8_t(~Pressed); }
    void clearAllPressed();
    // The lowest-numbered pressed key (its bit cleared), or 0 when none.
    int takePressed();

    bool isInstalled() const { return installed; }

    std::array<uint8_t, GuardKeyCount> keyFlags{};
    uint16_t swallowCount = 0;
    uint8_t lastScanCode = 0;
    bool installed = false;
    pc::InterruptHandler savedKeyboardVector;
    pc::InterruptHandler savedPrintScreenVector;

private:
    static void keyboardInterrupt(void* guard);
    static void printScreenInterrupt(void* guard);
    void onScanCode();
    void onPrintScreen();
};
