/*
 * Feeds raw set-1 scan codes to interrupt 9 and checks what it leaves in the keyboard buffer, the
 * flag bytes and the interrupt controller. Each test starts on its own booted machine; the typing
 * helpers queue codes and deliver the interrupts before they return, so the data area can be read
 * on the next line. Taking the keys also empties the buffer, so each check of the keys sets up the
 * next step. The last test instead lets a scripted clock do the typing while a program loop waits
 * for keys.
 */
#include "bios_machine.h"

#include "platform/pc/scripted_clock.h"

namespace {

using namespace pc::bda;
using bios::KeyCode;
using pc::PcKey;
using bios::testing::Keys;
using KeyboardTest = bios::testing::BiosMachine;

TEST_F(KeyboardTest, KeysGoInAtTheTailAndTheInterruptIsAcknowledged) {
    type(PcKey::H);
    type(PcKey::I, {.shift = true});
    EXPECT_EQ(bda.word(KeyBufferHead), 0x1E);
    EXPECT_EQ(bda.word(KeyBufferTail), 0x22);
    EXPECT_EQ(bda.word(0x1E), 0x2368);
    EXPECT_EQ(bda.word(0x20), 0x1749);
    EXPECT_EQ(machine.interruptCount(1), 6u);
    EXPECT_EQ(machine.pic.endOfInterruptCount(), 6u);
    EXPECT_EQ(machine.pic.inService(), 0);
}

// Equal head and tail mean an empty buffer, so one of the 16 words has to stay free. After 15 keys
// the tail is at 0x1E + 30 = 0x3C; a 16th key would wrap it onto the head and make the full buffer
// look empty.
TEST_F(KeyboardTest, FullBufferDropsTheKey) {
    for (int i = 0; i < 15; ++i) type(PcKey::A);
    uint16_t tail = bda.word(KeyBufferTail);
    type(PcKey::B);
    EXPECT_EQ(bda.word(KeyBufferTail), tail) << "15 keys fill the 16 entries";
    Keys keys = takeKeys();
    EXPECT_EQ(keys, Keys(15, 0x1E61));
    type(PcKey::B);
    EXPECT_EQ(takeKeys(), Keys{0x3062}) << "room again once keys are taken";
}

TEST_F(KeyboardTest, BufferWrapsAtItsEnd) {
    // 0x3C is the last word of the default buffer. X goes there and the tail wraps to 0x1E; Y goes
    // there and the tail ends at 0x20.
    bda.setWord(KeyBufferHead, 0x3C);
    bda.setWord(KeyBufferTail, 0x3C);
    type(PcKey::X);
    type(PcKey::Y);
    EXPECT_EQ(bda.word(KeyBufferTail), 0x20);
    EXPECT_EQ(takeKeys(), (Keys{0x2D78, 0x1579}));
}

TEST_F(KeyboardTest, BufferFollowsItsBoundsInTheDataArea) {
    bda.setWord(KeyBufferStart, 0x1E);
    // 0x1E to 0x26 is 8 bytes, or 4 words, one of which stays free. A, B and C fit; D and E are
    // dropped.
    bda.setWord(KeyBufferEnd, 0x26);  // room for 3 keys
    for (PcKey key : {PcKey::A, PcKey::B, PcKey::C, PcKey::D, PcKey::E}) type(key);
    EXPECT_EQ(takeKeys(), (Keys{0x1E61, 0x3062, 0x2E63}));
}

struct AltKeypadCase {
    const char* what;
    std::vector<PcKey> digits;
    KeyCode stored;  // NoKey: nothing
};

// Each digit makes the accumulator ten times its value plus the digit, kept to a byte: 3, 30, then
// 300 - 256 = 44, which is 0x2C.
TEST_F(KeyboardTest, AltWithKeypadDigitsTypesTheCodeWhenAltGoesUp) {
    const AltKeypadCase cases[] = {
        {"65 is A with scan 0", {PcKey::Keypad6, PcKey::Keypad5}, 0x0041},
        {"255", {PcKey::Keypad2, PcKey::Keypad5, PcKey::Keypad5}, 0x00FF},
        {"300 wraps to 44", {PcKey::Keypad3, PcKey::Keypad0, PcKey::Keypad0}, 0x002C},
        {"leading zeros", {PcKey::Keypad0, PcKey::Keypad0, PcKey::Keypad7}, 0x0007},
        {"0 stores nothing", {PcKey::Keypad0}, bios::NoKey},
        {"3, which the keyboard guard watches for", {PcKey::Keypad3}, 0x0003},
    };
    for (const AltKeypadCase& c : cases) {
        SCOPED_TRACE(c.what);
        press(PcKey::LeftAlt);
        for (PcKey digit : c.digits) type(digit);
        EXPECT_TRUE(takeKeys().empty()) << "nothing while Alt is down";
        release(PcKey::LeftAlt);
        Keys keys = takeKeys();
        EXPECT_EQ(keys, c.stored == bios::NoKey ? Keys{} : Keys{c.stored});
        // The cases share one machine, so a value left here would run into the next case's code.
        EXPECT_EQ(byte(AltKeypad), 0);
    }
}

TEST_F(KeyboardTest, AltKeypadAccumulatorIsVisibleAndClearedByOtherKeys) {
    press(PcKey::LeftAlt);
    type(PcKey::Keypad1);
    type(PcKey::Keypad2);
    EXPECT_EQ(byte(AltKeypad), 12);
    // Up has the scan code of keypad 8 (0x48) and differs only by its E0 prefix. Taken for a digit
    // it would make 12 * 10 + 8 = 128 instead of clearing the accumulator.
    type(PcKey::Up);  // a grey key is no keypad digit
    EXPECT_EQ(byte(AltKeypad), 0);
    type(PcKey::Keypad4);
    type(PcKey::A);
    EXPECT_EQ(byte(AltKeypad), 0);
    release(PcKey::LeftAlt);
    EXPECT_EQ(takeKeys(), (Keys{0x9800, 0x1E00}));

    send({0x0E0, 0x38});  // right Alt works the same
    type(PcKey::Keypad9);
    type(PcKey::Keypad7);
    send({0xE0, 0xB8});
    EXPECT_EQ(takeKeys(), Keys{0x0061});

    type(PcKey::NumLock);  // and with Num Lock on
    press(PcKey::LeftAlt);
    type(PcKey::Keypad4);
    type(PcKey::Keypad9);
    release(PcKey::LeftAlt);
    EXPECT_EQ(takeKeys(), Keys{0x0031});
}

// `flag` is the lock's toggle bit in KeyboardFlags; `held` is the bit in KeyboardFlags2 that is
// set only while the key is down.
struct LockCase {
    PcKey key;
    uint8_t flag;
    uint8_t held;
};

TEST_F(KeyboardTest, LockKeysToggleOncePerPress) {
    const LockCase cases[] = {
        {PcKey::CapsLock, CapsLock, CapsLockHeld},
        {PcKey::NumLock, NumLock, NumLockHeld},
        {PcKey::ScrollLock, ScrollLock, ScrollLockHeld},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(pc::keyName(c.key));
        press(c.key);
        EXPECT_EQ(byte(KeyboardFlags) & c.flag, c.flag);
        EXPECT_EQ(byte(KeyboardFlags2) & c.held, c.held);
        press(c.key);  // the key repeats while held
        EXPECT_EQ(byte(KeyboardFlags) & c.flag, c.flag);
        release(c.key);
        EXPECT_EQ(byte(KeyboardFlags2) & c.held, 0);
        // After a release the next press is a new stroke, so it switches the lock off again.
        type(c.key);
        EXPECT_EQ(byte(KeyboardFlags) & c.flag, 0);
        EXPECT_TRUE(takeKeys().empty());
    }
}

TEST_F(KeyboardTest, InsToggleInsertAndIsStored) {
    type(PcKey::Insert);
    EXPECT_EQ(byte(KeyboardFlags) & Insert, Insert);
    press(PcKey::Keypad0);  // keypad Ins, Num Lock off
    press(PcKey::Keypad0);  // a repeat neither toggles nor stores
    release(PcKey::Keypad0);
    // The grey Ins switched the flag on and the first keypad press switched it off; a toggle on
    // the repeat would leave it on.
    EXPECT_EQ(byte(KeyboardFlags) & Insert, 0);
    type(PcKey::NumLock);
    type(PcKey::Keypad0);  // a digit now
    EXPECT_EQ(byte(KeyboardFlags) & Insert, 0);
    EXPECT_EQ(takeKeys(), (Keys{0x52E0, 0x5200, 0x5230}));
}

struct ModifierCase {
    PcKey key;
    uint8_t flags;   // KeyboardFlags while down
    uint8_t flags2;  // KeyboardFlags2
    uint8_t flags3;  // KeyboardFlags3 beyond the 101-key bit
};

TEST_F(KeyboardTest, ModifierFlagsFollowTheKeys) {
    const ModifierCase cases[] = {
        {PcKey::LeftShift, LeftShift, 0, 0},
        {PcKey::RightShift, RightShift, 0, 0},
        {PcKey::LeftCtrl, Ctrl, LeftCtrlHeld, 0},
        {PcKey::RightCtrl, Ctrl, 0, RightCtrlHeld},
        {PcKey::LeftAlt, Alt, LeftAltHeld, 0},
        {PcKey::RightAlt, Alt, 0, RightAltHeld},
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(pc::keyName(c.key));
        press(c.key);
        EXPECT_EQ(byte(KeyboardFlags), c.flags);
        EXPECT_EQ(byte(KeyboardFlags2), c.flags2);
        // The comparison is exact, so it also shows that the E0 prefix bit, kept in this same
        // byte, is gone after the right-hand keys.
        EXPECT_EQ(byte(KeyboardFlags3), EnhancedKeyboard | c.flags3);
        release(c.key);
        EXPECT_EQ(byte(KeyboardFlags), 0);
        EXPECT_EQ(byte(KeyboardFlags2), 0);
        EXPECT_EQ(byte(KeyboardFlags3), EnhancedKeyboard);
    }
}

// Both Ctrl keys share one bit in KeyboardFlags, so releasing one may clear it only if the other
// is up. The first D is therefore Ctrl+D (0x2004), the second a plain d (0x2064).
TEST_F(KeyboardTest, CtrlStaysWhileEitherSideIsDown) {
    press(PcKey::LeftCtrl);
    press(PcKey::RightCtrl);
    release(PcKey::LeftCtrl);
    EXPECT_EQ(byte(KeyboardFlags) & Ctrl, Ctrl);
    type(PcKey::D);
    release(PcKey::RightCtrl);
    EXPECT_EQ(byte(KeyboardFlags) & Ctrl, 0);
    type(PcKey::D);
    EXPECT_EQ(takeKeys(), (Keys{0x2004, 0x2064}));
}

// The prefix has to survive from one interrupt to the next, but counts for a single code: the
// first 0x48 is the grey Up, the second keypad 8 with Num Lock off.
TEST_F(KeyboardTest, PrefixE0IsKeptUntilTheNextCode) {
    send({0xE0});
    EXPECT_EQ(byte(KeyboardFlags3) & E0PrefixSeen, E0PrefixSeen);
    send({0x48});
    EXPECT_EQ(byte(KeyboardFlags3) & E0PrefixSeen, 0);
    send({0x48});
    EXPECT_EQ(takeKeys(), (Keys{0x48E0, 0x4800}));
}

// A break code is the make code with bit 7 set, so E0 C8 releases E0 48, and E0 AA ends the fake
// Shift begun by E0 2A.
TEST_F(KeyboardTest, ShiftsTheKeyboardSendsAroundGreyKeysAreIgnored) {
    type(PcKey::NumLock);
    // With Num Lock on, an enhanced keyboard wraps a grey key in a fake Shift.
    send({0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA});
    EXPECT_EQ(takeKeys(), Keys{0x48E0});
    EXPECT_EQ(byte(KeyboardFlags) & (LeftShift | RightShift), 0);
    send({0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA});  // Print Screen, likewise
    EXPECT_EQ(byte(KeyboardFlags) & (LeftShift | RightShift), 0);
}

void countCall(void* context) { ++*static_cast<int*>(context); }

TEST_F(KeyboardTest, PrintScreenCallsInterrupt5AfterTheAcknowledge) {
    // The handler lambda captures nothing and gets a null context, so the variables it writes are
    // static. `inService` starts at 0xFF so that a 0 can only come from the handler.
    static int printed = 0;
    static uint8_t inService = 0xFF;
    pc::setVector(bios::PrintScreenVector, {[](void*) {
                                                ++printed;
                                                inService = pc::machine().pic.inService();
                                            },
                                            nullptr});
    type(PcKey::PrintScreen);
    type(PcKey::PrintScreen, {.shift = true});
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(inService, 0);
    EXPECT_TRUE(takeKeys().empty());
}

// Pause contains 1D and 45, the codes of Ctrl and Num Lock. Taken one by one they would change
// those flags, and a Ctrl left down would turn the B into a control code.
TEST_F(KeyboardTest, PauseStoresNothingAndLeavesNumLockAlone) {
    type(PcKey::A);
    type(PcKey::Pause);
    type(PcKey::B);
    EXPECT_EQ(takeKeys(), (Keys{0x1E61, 0x3062}));
    EXPECT_EQ(byte(KeyboardFlags) & NumLock, 0);
    EXPECT_EQ(byte(KeyboardFlags) & Ctrl, 0);
}

TEST_F(KeyboardTest, CtrlBreakEmptiesTheBufferAndStoresKeyZero) {
    int breaks = 0;
    // The context pointer hands `countCall` its counter, which has to live as long as the vector
    // can be called.
    pc::setVector(bios::BreakVector, {countCall, &breaks});
    type(PcKey::A);
    type(PcKey::B);
    // Ctrl + Pause on an enhanced keyboard: E0 46 E0 C6.
    send({0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(byte(BreakFlag) & 0x80, 0x80);
    EXPECT_EQ(takeKeys(), Keys{0x0000});
    // Ctrl + Scroll Lock, the older form, is Break too and does not toggle Scroll Lock.
    type(PcKey::ScrollLock, {.ctrl = true});
    EXPECT_EQ(breaks, 2);
    EXPECT_EQ(byte(KeyboardFlags) & ScrollLock, 0);
    EXPECT_EQ(takeKeys(), Keys{0x0000});
}

// The first three codes are breaks of A, left Shift and left Alt with no make before them. Codes
// that store nothing still have to be acknowledged, hence the check that nothing is left in
// service.
TEST_F(KeyboardTest, ReleaseWithoutPressAndUnknownCodesStoreNothing) {
    send({0x9E, 0xAA, 0xB8, 0x55, 0x59, 0x7F, 0xE0, 0x60, 0xFF});
    EXPECT_TRUE(takeKeys().empty());
    EXPECT_EQ(byte(KeyboardFlags), 0);
    EXPECT_EQ(machine.pic.inService(), 0);
}

// Keys typed by a script at machine times reach the buffer through the keyboard controller
// and interrupt 9 while the program waits for them.
TEST_F(KeyboardTest, ScriptedTypingReachesTheProgramThroughTheBuffer) {
    pc::ScriptedClock clock(machine);
    const pc::Ticks ms = pc::ticksFromMilliseconds(1);
    clock.typeTextAt(10 * ms, "Hi!");
    clock.typeAt(50 * ms, PcKey::F5, {.shift = true});
    clock.typeAt(80 * ms, PcKey::KeypadDivide);
    struct Arrival {
        pc::Ticks time;
        KeyCode key;
    };
    std::vector<Arrival> arrivals;
    // The loop never returns by itself; the run ends when the program waits for a key and the
    // script has none left. It drains the buffer before each wait, so arrival times are taken as
    // soon as keys are there.
    pc::ScriptedEnd end = clock.run([&] {
        for (;;) {
            while (std::optional<KeyCode> key = bios::nextKey(bda, true)) arrivals.push_back({machine.now(), *key});
            pc::waitPoint(pc::WaitReason::KeyInput);
        }
    });
    EXPECT_EQ(end, pc::ScriptedEnd::WaitingForKey);
    // Stops the test on a wrong count, because the checks below index five arrivals.
    ASSERT_EQ(arrivals.size(), 5u);
    const KeyCode expected[] = {0x2348, 0x1769, 0x0221, 0x5800, 0xE02F};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(arrivals[i].key, expected[i]) << i;
    EXPECT_GE(arrivals[0].time, 10 * ms);
    EXPECT_LT(arrivals[0].time, 12 * ms);
    EXPECT_GE(arrivals[4].time, 80 * ms);
    EXPECT_LT(arrivals[4].time, 82 * ms);
}

}  // namespace
