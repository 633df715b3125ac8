#include "platform/bios/boot.h"

#include "platform/bios/data_area.h"
#include "platform/bios/keyboard_interrupt.h"
#include "platform/bios/time_of_day.h"
#include "platform/bios/video.h"
#include "platform/pc/machine.h"

namespace bios {

namespace {

// Interrupts with nothing to do on this machine: there is no printer to print the screen on,
// and Break and the user timer tick wait for a program to hook them.
void returnFromInterrupt(void*) {}

constexpr uint16_t EquipmentColour80 = 0x0020;  // initial video mode: 80 x 25 colour
constexpr uint16_t ConventionalMemoryKiB = 640;

}  // namespace

void boot(pc::Machine& machine, uint32_t timeOfDayTicks) {
    using namespace pc::bda;
    DataArea bda(machine.memory);

    bda.setWord(EquipmentWord, EquipmentColour80);
    bda.setWord(MemorySize, ConventionalMemoryKiB);

    bda.setByte(KeyboardFlags, 0);
    bda.setByte(KeyboardFlags2, 0);
    bda.setByte(AltKeypad, 0);
    bda.setByte(KeyboardFlags3, EnhancedKeyboard);
    bda.setWord(KeyBufferStart, KeyBuffer);
    bda.setWord(KeyBufferEnd, KeyBufferDefaultEnd);
    bda.setWord(KeyBufferHead, KeyBuffer);
    bda.setWord(KeyBufferTail, KeyBuffer);
    for (uint16_t offset = KeyBuffer; offset < KeyBufferDefaultEnd; offset += 2) bda.setWord(offset, 0);
    bda.setByte(BreakFlag, 0);

    setTextMode(machine, TextMode::Text80x25);
    setClock(machine, timeOfDayTicks);

    void* context = &machine;
    machine.vectors.set(TimerVector, {timerInterrupt, context});
    machine.vectors.set(KeyboardVector, {keyboardInterrupt, context});
    machine.vectors.set(PrintScreenVector, {returnFromInterrupt, nullptr});
    machine.vectors.set(BreakVector, {returnFromInterrupt, nullptr});
    machine.vectors.set(UserTimerVector, {returnFromInterrupt, nullptr});
}

}  // namespace bios
