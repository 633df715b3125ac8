/*
 * Boots the BIOS and checks the state it leaves: data area fields, video adapter, interrupt
 * vectors and clock. The first two tests start from the machine and data area view that the
 * BiosMachine fixture supplies. The last one builds its own machine, because it has to hand boot a
 * start time.
 */
#include "bios_machine.h"

#include "platform/bios/time_of_day.h"

namespace {

using namespace pc::bda;
using BootTest = bios::testing::BiosMachine;

struct Field {
    const char* name;
    uint16_t offset;
    int size;  // bytes
    uint32_t value;
};

TEST_F(BootTest, DataAreaHoldsWhatTheProgramsRead) {
    const Field fields[] = {
        {"keyboard flags", KeyboardFlags, 1, 0},
        {"keyboard flags 2", KeyboardFlags2, 1, 0},
        {"Alt-keypad accumulator", AltKeypad, 1, 0},
        {"buffer head", KeyBufferHead, 2, 0x1E},
        {"buffer tail", KeyBufferTail, 2, 0x1E},
        {"buffer start", KeyBufferStart, 2, 0x1E},
        {"buffer end", KeyBufferEnd, 2, 0x3E},
        {"101-key keyboard", KeyboardFlags3, 1, EnhancedKeyboard},
        {"video mode", VideoMode, 1, 3},
        {"columns", VideoColumns, 2, 80},
        {"rows - 1", VideoRows, 1, 24},
        {"character height", CharacterHeight, 2, 16},
        {"cursor shape", CursorShape, 2, 0x0607},
        {"cursor of page 0", CursorPosition, 2, 0},
        {"active page", ActivePage, 1, 0},
        {"CRT controller", CrtcPort, 2, 0x3D4},
        {"time of day", TimerTicks, 4, 0},
        {"midnight flag", TimerOverflow, 1, 0},
        {"memory KiB", MemorySize, 2, 640},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // The size picks the accessor, and a size other than 1 or 2 reads four bytes. A new row
        // therefore needs its true width: a 2-byte field listed as 4 would take in its neighbour
        // as the high half.
        uint32_t value = f.size == 1 ? bda.byte(f.offset) : f.size == 2 ? bda.word(f.offset) : bda.dword(f.offset);
        EXPECT_EQ(value, f.value);
    }
    EXPECT_EQ(machine.video.rows(), 25);
    EXPECT_EQ(machine.video.characterHeight(), 16);
    EXPECT_EQ(machine.video.character(79, 24), ' ');
    EXPECT_EQ(machine.video.attribute(79, 24), 0x07);
}

TEST_F(BootTest, BootVectorsAreInstalledAndTheDefaultsReturn) {
    for (uint8_t vector : {bios::TimerVector, bios::KeyboardVector, bios::PrintScreenVector, bios::BreakVector,
                           bios::UserTimerVector}) {
        SCOPED_TRACE(int(vector));
        EXPECT_TRUE(pc::getVector(vector));
    }
    // The defaults are called directly, not through a hardware interrupt, so an acknowledge sent
    // by either of them would lift the count above 0.
    pc::callHandler(pc::getVector(bios::PrintScreenVector));  // nothing to print on
    pc::callHandler(pc::getVector(bios::UserTimerVector));
    EXPECT_EQ(machine.pic.endOfInterruptCount(), 0u) << "only the hardware handlers acknowledge";
}

TEST(Boot, StartsTheClockAtTheGivenTimeOfDay) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
    uint32_t noon = bios::ticksFromMilliseconds(12 * 3600 * 1000);
    bios::boot(machine, noon);
    EXPECT_EQ(bios::readClock(machine).ticks, 0x1800B0u / 2);
}

}  // namespace
