#include "engine/keyboard/key_buffer.h"
#include "engine/keyboard/key_guard.h"

#include "platform/bios/boot.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"
#include "platform/pc/pc_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

namespace bda = pc::bda;
using bda::Segment, bda::KeyBufferStart, bda::KeyBufferEnd, bda::KeyBufferHead, bda::KeyBufferTail,
    bda::KeyboardFlags, bda::AltKeypad;

// A machine whose BIOS keyboard handler only records the scan codes it is given, with the
// keyboard buffer laid out as on a standard PC.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() : scope(machine) {
        pc::pokeWord(Segment, KeyBufferStart, bda::KeyBuffer);
        pc::pokeWord(Segment, KeyBufferEnd, bda::KeyBufferDefaultEnd);
        pc::pokeWord(Segment, KeyBufferHead, bda::KeyBuffer);
        // Head equal to tail means empty.
        pc::pokeWord(Segment, KeyBufferTail, bda::KeyBuffer);
        pc::setVector(9, {&KeyboardTest::biosKeyboard, this});
        pc::setVector(5, {&KeyboardTest::biosPrintScreen, this});
    }

    static void biosKeyboard(void* self) {
        auto* test = static_cast<KeyboardTest*>(self);
        test->seenByBios.push_back(pc::inp(0x60));
        // Sends the end-of-interrupt command, as a real handler must; otherwise the interrupt
        // would stay in service and the inService() check would fail for codes passed on.
        pc::outp(0x20, 0x20);
    }
    static void biosPrintScreen(void* self) { ++static_cast<KeyboardTest*>(self)->printed; }

    void type(std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) machine.keyboard.queueScanCode(code);
        machine.deliverInterrupts();
    }

    // Declaration order matters: scope is built from machine, and guard, declared last, is
    // destroyed first, while both still exist.
    pc::Machine machine{pc::MachineConfig{.withOpl2 = false}};
    pc::MachineScope scope;
    std::vector<uint8_t> seenByBios;
    int printed = 0;
    KeyGuard guard;
};

TEST_F(KeyboardTest, BufferRingRules) {
    // The ring has 16 word slots, but one stays free so that a full buffer differs from an empty
    // one, leaving room for 15 keys.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(KeyBuffer::stuffKey(uint8_t('a' + i), 0x1E), 1);
    uint16_t tail = pc::peekWord(Segment, KeyBufferTail);
    EXPECT_EQ(KeyBuffer::stuffKey('x', 0x2D), 0) << "the 16th key does not fit";
    EXPECT_EQ(pc::peekWord(Segment, KeyBufferTail), tail);
    EXPECT_EQ(KeyBuffer::countKeys(), 15);

    KeyBuffer::clearKeys();
    uint8_t ascii = 0x55, scan = 0x66;
    EXPECT_EQ(KeyBuffer::takeKey(ascii, scan, 0), 0);
    EXPECT_EQ(ascii, 0x55);
    EXPECT_EQ(scan, 0x66) << "outputs untouched on an empty buffer";

    EXPECT_EQ(KeyBuffer::stuffText("abcdefghijklmnopqrst"), 15);
}

TEST_F(KeyboardTest, HeadWrapsAndCountAcrossTheEnd) {
    // 0x3C is the last slot, so taking its key must move the head to 0x1E, not 0x3E.
    pc::pokeWord(Segment, KeyBufferHead, 0x3C);
    pc::pokeWord(Segment, KeyBufferTail, 0x1E);
    pc::pokeByte(Segment, 0x3C, 'z');
    pc::pokeByte(Segment, 0x3D, 0x2C);
    uint8_t ascii = 0, scan = 0;
    ASSERT_EQ(KeyBuffer::takeKey(ascii, scan, 0), 1);
    EXPECT_EQ(ascii, 'z');
    EXPECT_EQ(scan, 0x2C);
    EXPECT_EQ(pc::peekWord(Segment, KeyBufferHead), 0x1E);

    // The waiting keys are at 0x3A, 0x3C and 0x1E; a plain tail minus head would be negative.
    pc::pokeWord(Segment, KeyBufferHead, 0x3A);
    pc::pokeWord(Segment, KeyBufferTail, 0x20);
    EXPECT_EQ(KeyBuffer::countKeys(), 3);
}

TEST_F(KeyboardTest, InstallTwiceKeepsTheBiosHandlersAsPrevious) {
    pc::InterruptHandler bios = pc::getVector(9);
    guard.install();
    // If the second install saved the current vector, the guard would become its own previous
    // handler and remove could not restore the BIOS one.
    guard.install();
    EXPECT_EQ(guard.savedKeyboardVector, bios);
    guard.remove();
    EXPECT_EQ(pc::getVector(9), bios);
    guard.remove();
    EXPECT_EQ(pc::getVector(9), bios);
}

struct GuardCase {
    const char* name;
    uint8_t keyboardFlags;
    uint8_t altKeypad;
    bool blockAll;  // otherwise only CtrlBreak, as install leaves it
    std::vector<uint8_t> typed;
    std::vector<uint8_t> reachingBios;
    std::vector<GuardKey> pressed;
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class GuardCases : public KeyboardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardCases, DropsBlockedKeysAndRecordsPresses) {
    const GuardCase& c = GetParam();
    guard.install();
    if (c.blockAll)
        guard.blockAll();
    pc::pokeByte(Segment, KeyboardFlags, c.keyboardFlags);
    pc::pokeByte(Segment, AltKeypad, c.altKeypad);
    // Each code is delivered before the next is queued.
    for (uint8_t code : c.typed) type({code});
    EXPECT_EQ(seenByBios, c.reachingBios);
    // wasPressed also clears the record, so after this loop takePressed can only return a key the
    // case did not list.
    for (GuardKey key : c.pressed) EXPECT_EQ(guard.wasPressed(key), 1) << "key " << int(key);
    EXPECT_EQ(guard.takePressed(), 0) << "no other key recorded";
    EXPECT_EQ(machine.pic.inService(), 0) << "every scan code acknowledged";
}

// A release code is the press code plus 0x80. In CapsLockReleaseDropsTwo the press 0x3A, the
// release 0xBA and the following 0x1E are all withheld, and only 0x9E arrives. In
// AltKeypad3ClearedOnAltRelease the release itself still passes, yet counts as CtrlBreak.
INSTANTIATE_TEST_SUITE_P(KeyGuard, GuardCases, ::testing::Values(
    GuardCase{"CtrlCDropsPressAndRelease", bda::Ctrl, 0, false, {0x2E, 0xAE, 0x1E}, {0x1E}, {CtrlBreak}},
    GuardCase{"CAlonePasses", 0, 0, false, {0x2E, 0xAE}, {0x2E, 0xAE}, {}},
    GuardCase{"CtrlBreakDropsScrollLockAndNext", bda::Ctrl, 0, false, {0x46, 0xC6}, {}, {CtrlBreak}},
    GuardCase{"AltKeypad3ClearedOnAltRelease", 0, 3, false, {0xB8}, {0xB8}, {CtrlBreak}},
    GuardCase{"NothingBlockedPassesAll", 0, 0, false, {0x38, 0xB8, 0x2A, 0xAA, 0x3A, 0xBA},
              {0x38, 0xB8, 0x2A, 0xAA, 0x3A, 0xBA}, {Alt, LeftShift, CapsLock}},
    GuardCase{"CapsLockReleaseDropsTwo", 0, 0, true, {0x3A, 0xBA, 0x1E, 0x9E}, {0x9E}, {CapsLock}},
    GuardCase{"NumLockAfterCtrlIsNotNumLock", 0, 0, true, {0x1D, 0x45}, {0x45}, {Ctrl}},
    GuardCase{"PauseStuffsItsKey", 0, 0, true, {0x45, 0xC5}, {}, {NumLock, Pause}},
    GuardCase{"CtrlAltDelDropsTwo", bda::Ctrl | bda::Alt, 0, true, {0x53, 0xD3, 0x10}, {0x10}, {CtrlAltDel}},
    GuardCase{"RightCtrlCountsAsCtrl", 0, 0, true, {0xE0, 0x1D}, {0xE0}, {Ctrl}}),
    [](const ::testing::TestParamInfo<GuardCase>& param) { return std::string(param.param.name); });

TEST_F(KeyboardTest, PauseIsStuffedIntoTheBuffer) {
    guard.install();
    guard.block(Pause);
    type({0x45, 0xC5});
    uint8_t ascii = 0, scan = 0;
    ASSERT_EQ(KeyBuffer::takeKey(ascii, scan, 0), 1);
    EXPECT_EQ(ascii, 0x32);
    EXPECT_EQ(scan, 0x32);
}

TEST_F(KeyboardTest, AltKeypadThreeProducesNoCharacter) {
    guard.install();
    // On Alt release the BIOS turns a nonzero keypad value into a character, here 3, the Ctrl-C
    // code. The guard must zero it before passing 0xB8 on.
    pc::pokeByte(Segment, AltKeypad, 3);
    type({0xB8});
    EXPECT_EQ(pc::peekByte(Segment, AltKeypad), 0);
}

TEST_F(KeyboardTest, PressedBitsAreTakenLowestFirst) {
    // Set in the opposite order to the expected one, if anything, the result depends on key number
    // alone; 0 means nothing is left.
    guard.keyFlags[NumLock] |= KeyGuard::Pressed;
    guard.keyFlags[Alt] |= KeyGuard::Pressed;
    EXPECT_EQ(guard.takePressed(), NumLock);
    EXPECT_EQ(guard.takePressed(), Alt);
    EXPECT_EQ(guard.takePressed(), 0);
    guard.keyFlags[Alt] |= KeyGuard::Pressed;
    EXPECT_EQ(guard.wasPressed(Alt), 1);
    EXPECT_EQ(guard.wasPressed(Alt), 0);
}

TEST_F(KeyboardTest, BlockedPrintScreenPrintsNothing) {
    guard.install();
    guard.block(PrintScreen);
    pc::callHandler(pc::getVector(5));
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(guard.wasPressed(PrintScreen), 1);
    guard.unblock(PrintScreen);
    // The guard is still installed, so this call shows that it forwards an unblocked key to the
    // previous handler.
    pc::callHandler(pc::getVector(5));
    EXPECT_EQ(printed, 1);
}

// The guard in front of the real BIOS handler: the keys of the AltGr layer (the right Alt key)
// pass as they are and count as Alt; with the Alt keys blocked, the right Alt is dropped as
// well and the plain digit is left.
TEST(KeyGuardBeforeTheBios, AltGrKeysPassAndABlockedAltLeavesThePlainKey) {
    pc::Machine machine{pc::MachineConfig{.withOpl2 = false}};
    pc::MachineScope scope(machine);
    bios::boot(machine);
    KeyGuard guard;
    guard.install();
    auto typed = [&](pc::PcKey key, pc::Modifiers modifiers) {
        pc::typeKey(machine.keyboard, key, modifiers);
        machine.deliverInterrupts();
        uint8_t ascii = 0, scan = 0;
        return KeyBuffer::takeKey(ascii, scan, 0) ? scan << 8 | ascii : -1;
    };
    EXPECT_EQ(typed(pc::PcKey::Digit7, {.altGr = true}), 0x087B);
    EXPECT_EQ(guard.wasPressed(Alt), 1);
    EXPECT_EQ(typed(pc::PcKey::Digit0, {.shift = true, .altGr = true}), 0x0B7D);
    guard.blockShiftKeys();
    EXPECT_EQ(typed(pc::PcKey::Digit8, {.altGr = true}), 0x0938);
    EXPECT_EQ(KeyBuffer::countKeys(), 0);
    guard.remove();
}

}  // namespace
