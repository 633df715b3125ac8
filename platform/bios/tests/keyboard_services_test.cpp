/*
 * Checks the keyboard services that programs call to check, read and store keys and to query the
 * shift state. Standard services differ from enhanced ones by passing each buffered key through
 * standardKey, which translates or rejects it. The buffer itself keeps the enhanced codes, so both
 * kinds can be mixed on one buffer.
 */
#include "bios_machine.h"

#include "platform/bios/keyboard_services.h"
#include "platform/pc/scripted_clock.h"

namespace {

using bios::KeyCode;
using bios::KeyService;
using pc::PcKey;
using KeyServicesTest = bios::testing::BiosMachine;

// A low byte of 0xE0 marks a grey key and becomes 0, but not with scan code 0: 0x00E0 is a
// character typed with Alt and the keypad. A high byte of 0xE0 is replaced by the main key's scan
// code.
TEST(KeyServices, StandardServicesGiveKeysAsAnEightyFourKeyBiosWould) {
    struct Case {
        KeyCode stored;
        std::optional<KeyCode> standard;
    };
    const Case cases[] = {
        {0x1E61, 0x1E61},        // a
        {0x48E0, 0x4800},        // grey Up
        {0x73E0, 0x7300},        // Ctrl + grey Left
        {0xE00D, 0x1C0D},        // keypad Enter
        {0xE00A, 0x1C0A},        // Ctrl + keypad Enter
        {0xE02F, 0x352F},        // keypad /
        {0x8500, std::nullopt},  // F11
        {0x8DE0, std::nullopt},  // Ctrl + grey Up
        {0x9800, std::nullopt},  // Alt + grey Up
        {0x6800, 0x6800},        // Alt + F1
        {0x0000, 0x0000},        // Break
        {0x00E0, 0x00E0},        // Alt + keypad 224
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(bios::standardKey(c.stored), c.standard);
    }
}

TEST_F(KeyServicesTest, CheckLeavesTheKeyAndStandardServicesSkipWhatTheyCannotGive) {
    type(PcKey::F11);
    type(PcKey::Up);
    EXPECT_EQ(bios::checkKey(KeyService::Enhanced), KeyCode(0x8500));
    EXPECT_EQ(bios::checkKey(KeyService::Enhanced), KeyCode(0x8500)) << "checking takes nothing";
    EXPECT_EQ(bios::checkKey(KeyService::Standard), KeyCode(0x4800)) << "F11 is taken out and skipped";
    EXPECT_EQ(bios::readKey(KeyService::Enhanced), 0x48E0);
    EXPECT_EQ(bios::checkKey(), std::nullopt);
}

TEST_F(KeyServicesTest, ReadWaitsForTheKey) {
    pc::ScriptedClock clock(machine);
    const pc::Ticks ms = pc::ticksFromMilliseconds(1);
    clock.typeAt(20 * ms, PcKey::KeypadEnter);
    KeyCode key = 0;
    EXPECT_EQ(clock.run([&] { key = bios::readKey(KeyService::Standard); }), pc::ScriptedEnd::Returned);
    EXPECT_EQ(key, 0x1C0D);
    EXPECT_GE(machine.now(), 20 * ms);
    EXPECT_LE(machine.now(), 21 * ms);
}

TEST_F(KeyServicesTest, StoreKeystrokeUntilFull) {
    // The limit of 100 ends the loop if a full buffer is never reported.
    int stored = 0;
    while (bios::storeKeystroke(0x1C0D) && stored < 100) ++stored;
    EXPECT_EQ(stored, 15);
}

TEST_F(KeyServicesTest, ShiftFlags) {
    press(PcKey::RightAlt);
    press(PcKey::LeftCtrl);
    type(PcKey::CapsLock);
    // Num Lock stays down while Caps Lock was released, so of the lock keys just Num Lock shows a
    // held bit.
    press(PcKey::NumLock);
    using namespace pc::bda;
    EXPECT_EQ(bios::shiftFlags(), Alt | Ctrl | CapsLock | NumLock);
    EXPECT_EQ(bios::extendedShiftFlags() >> 8, RightAltHeld | LeftCtrlHeld | NumLockHeld);
}

}  // namespace
