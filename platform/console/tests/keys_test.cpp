#include "platform/console/keys.h"
#include "platform/console/tests/console_fixture.h"

#include <vector>

namespace console {
namespace {

using KeysTest = testing::ConsoleTest;

TEST_F(KeysTest, BiosKeysReadBackAsCharacterInputSequences) {
    setUpKeyBuffer();
    struct Key {
        uint8_t ascii, scan;
    };
    const Key typed[] = {
        {'a', 0x1E},   // a
        {0x00, 0x3B},  // F1
        {0x00, 0x68},  // Alt+F1
        {0xE0, 0x48},  // grey Up
        {0xE0, 0x00},  // the character 0xE0 typed with Alt and the keypad
        {0x0D, 0xE0},  // keypad Enter
        {0x04, 0x20},  // Ctrl+D
    };
    for (const Key& k : typed) typeKey(k.ascii, k.scan);
    std::vector<int> read;
    while (keyAvailable()) read.push_back(readKey());
    EXPECT_EQ(read, (std::vector<int>{'a', 0, 0x3B, 0, 0x68, 0, 0x48, 0xE0, 0x0D, 0x04}));
    EXPECT_EQ(pc::peekWord(pc::bda::Segment, pc::bda::KeyBufferHead),
              pc::peekWord(pc::bda::Segment, pc::bda::KeyBufferTail));
}

TEST_F(KeysTest, HeadWrapsAtTheEndOfTheBuffer) {
    // A buffer of its own, as the data area may say: four words at 0x1E.
    setUpKeyBuffer(0x1E, 0x26);
    std::vector<int> read;
    for (int round = 0; round < 5; ++round) {
        typeKey(uint8_t('a' + round), 0);
        typeKey(uint8_t('A' + round), 0);
        read.push_back(readKey());
        read.push_back(readKey());
    }
    EXPECT_EQ(read, (std::vector<int>{'a', 'A', 'b', 'B', 'c', 'C', 'd', 'D', 'e', 'E'}));
    EXPECT_FALSE(keyAvailable());
}

TEST_F(KeysTest, UnsetBufferBoundsMeanTheStandardBuffer) {
    using namespace pc::bda;
    pc::pokeWord(Segment, KeyBufferStart, 0);
    pc::pokeWord(Segment, KeyBufferEnd, 0);
    pc::pokeWord(Segment, KeyBufferHead, 0x3C);
    pc::pokeWord(Segment, 0x3C, 'z');
    pc::pokeWord(Segment, KeyBufferTail, 0x1E);
    EXPECT_EQ(readKey(), 'z');
    EXPECT_EQ(pc::peekWord(Segment, KeyBufferHead), 0x1E);
}

TEST_F(KeysTest, PushedKeyComesFirstAndOnlyOneAtATime) {
    setUpKeyBuffer();
    typeKey('x', 0x2D);
    EXPECT_TRUE(pushKey('s'));
    EXPECT_FALSE(pushKey('t'));
    EXPECT_EQ(readKey(), 's');
    EXPECT_EQ(readKey(), 'x');
    EXPECT_FALSE(keyAvailable());
    EXPECT_TRUE(pushKey('s'));
    EXPECT_TRUE(keyAvailable());  // with nothing in the BIOS buffer
    EXPECT_EQ(readKey(), 's');
    EXPECT_FALSE(keyAvailable());
    EXPECT_FALSE(pushKey(-1));
}

// A script: keys arrive in the BIOS buffer while the program waits for one.
class TypingDriver : public pc::ClockDriver {
public:
    void waitPoint(pc::Machine&, pc::WaitReason reason, pc::Ticks) override {
        reasons.push_back(reason);
        if (reason == pc::WaitReason::KeyInput && ++keyWaits == 3) {
            pc::pokeWord(pc::bda::Segment, pc::bda::KeyBuffer, 0x3F00);  // F5
            pc::pokeWord(pc::bda::Segment, pc::bda::KeyBufferTail, pc::bda::KeyBuffer + 2);
        }
    }
    std::vector<pc::WaitReason> reasons;
    int keyWaits = 0;
};

TEST_F(KeysTest, WaitingForAKeyIsAWaitPoint) {
    setUpKeyBuffer();
    TypingDriver driver;
    machine.setClockDriver(&driver);
    EXPECT_FALSE(keyAvailable());
    EXPECT_EQ(driver.reasons, std::vector<pc::WaitReason>{pc::WaitReason::Poll});
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(driver.keyWaits, 3);
    EXPECT_EQ(readKey(), 0x3F);  // the scan code needs no waiting
    EXPECT_EQ(driver.keyWaits, 3);
    machine.setClockDriver(nullptr);
}

}  // namespace
}  // namespace console
