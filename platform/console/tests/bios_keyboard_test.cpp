// Keys the whole way in: scan codes at the keyboard controller, the BIOS keyboard interrupt,
// the keyboard buffer, and console key input, in a scripted run.

#include "platform/bios/boot.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/pc/cpu.h"
#include "platform/pc/pc_keys.h"
#include "platform/pc/scripted_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

TEST(ConsoleWithBios, TypedKeysArriveAsCharacterInputSequences) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    bios::boot(machine);
    reset();
    pc::ScriptedClock clock(machine);
    clock.typeTextAt(pc::ticksFromMilliseconds(100), "Ok");
    clock.typeAt(pc::ticksFromMilliseconds(200), pc::PcKey::F5, {.shift = true});
    clock.typeAt(pc::ticksFromMilliseconds(300), pc::PcKey::Up);
    clock.typeAt(pc::ticksFromMilliseconds(400), pc::PcKey::D, {.ctrl = true});
    clock.typeAt(pc::ticksFromMilliseconds(500), pc::PcKey::F1, {.alt = true});

    std::vector<int> keys;
    pc::ScriptedEnd end = clock.run([&] {
        for (;;) {
            int key = readKey();
            keys.push_back(key);
            print("%02X ", key);
        }
    });
    EXPECT_EQ(end, pc::ScriptedEnd::WaitingForKey);
    // Shift+F5 is 0/0x58, the grey Up comes with 0xE0 and reads as 0/0x48, Ctrl+D is 4,
    // Alt+F1 is 0/0x68.
    EXPECT_EQ(keys, (std::vector<int>{'O', 'k', 0, 0x58, 0, 0x48, 0x04, 0, 0x68}));
    EXPECT_GE(machine.now(), pc::ticksFromMilliseconds(500));
    EXPECT_EQ(machine.video.character(0, 0), '4');
    EXPECT_EQ(machine.video.character(1, 0), 'F');
}

TEST(ConsoleWithBios, KeyTestSeesWhatTheInterruptStored) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    bios::boot(machine);
    reset();
    EXPECT_FALSE(keyAvailable());
    pc::typeKey(machine.keyboard, pc::PcKey::Escape);
    EXPECT_TRUE(keyAvailable());  // the wait point delivered the keyboard interrupts
    EXPECT_EQ(readKey(), 0x1B);
    EXPECT_FALSE(keyAvailable());
}

}  // namespace
}  // namespace console
