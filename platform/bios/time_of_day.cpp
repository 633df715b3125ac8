/*
 * Keeps the time of day in the BIOS data area, where the timer interrupt advances it and the clock
 * services read and set it. No copy is held here, so a program that writes the data area changes
 * the clock.
 */
#include "platform/bios/time_of_day.h"

#include "platform/bios/boot.h"
#include "platform/bios/data_area.h"
#include "platform/pc/cpu.h"

namespace bios {

namespace {
constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint64_t MillisecondsPerDay = 24ull * 60 * 60 * 1000;
}  // namespace

ClockReading readClock() { return readClock(pc::machine()); }

ClockReading readClock(pc::Machine& machine) {
    DataArea bda(machine.memory);
    ClockReading reading{bda.dword(pc::bda::TimerTicks), bda.byte(pc::bda::TimerOverflow) != 0};
    // Cleared after the flag has been copied; the other order would lose the midnight.
    bda.setByte(pc::bda::TimerOverflow, 0);
    return reading;
}

void setClock(uint32_t ticks) { setClock(pc::machine(), ticks); }

void setClock(pc::Machine& machine, uint32_t ticks) {
    DataArea bda(machine.memory);
    bda.setDword(pc::bda::TimerTicks, ticks % pc::bda::TicksPerDay);
    bda.setByte(pc::bda::TimerOverflow, 0);
}

uint32_t ticksFromMilliseconds(uint32_t millisecondsSinceMidnight) {
    // The product needs 64 bits: noon is 43,200,000 * 1,573,040 before the division.
    uint64_t ms = millisecondsSinceMidnight % MillisecondsPerDay;
    return uint32_t(ms * pc::bda::TicksPerDay / MillisecondsPerDay);
}

uint32_t millisecondsFromTicks(uint32_t ticks) {
    return uint32_t(uint64_t(ticks % pc::bda::TicksPerDay) * MillisecondsPerDay / pc::bda::TicksPerDay);
}

void timerInterrupt(void* context) {
    pc::Machine& machine = *static_cast<pc::Machine*>(context);
    DataArea bda(machine.memory);
    uint32_t ticks = bda.dword(pc::bda::TimerTicks) + 1;
    if (ticks >= pc::bda::TicksPerDay) {
        ticks = 0;
        bda.setByte(pc::bda::TimerOverflow, 1);
    }
    // Stored before the user tick runs, so that its handler reads the new time.
    bda.setDword(pc::bda::TimerTicks, ticks);
    machine.vectors.get(UserTimerVector)();
    machine.ports.out(PicCommandPort, EndOfInterrupt);
}

}  // namespace bios
