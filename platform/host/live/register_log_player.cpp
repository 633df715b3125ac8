#include "platform/host/live/register_log_player.h"

#include "platform/pc/cpu.h"

namespace host {

namespace {

// Sleeps until `at` is no more than `ahead` past the machine's time.
void keepWithin(pc::Ticks at, pc::Ticks ahead) {
    pc::Machine& machine = pc::machine();
    while (at > machine.now() + ahead) pc::waitPoint(pc::WaitReason::Sleep, at - ahead - machine.now());
}

}  // namespace

RegisterLogPlayback playRegisterLog(const opl2::RegisterLog& log, pc::Ticks base, pc::Ticks queueAheadTicks) {
    pc::Machine& machine = pc::machine();
    RegisterLogPlayback playback;
    for (const opl2::BusWrite& write : log.writes) {
        pc::Ticks at = base + write.clock * pc::TicksPerChipClock;
        keepWithin(at, queueAheadTicks);
        // The chip takes the write at its clock when the machine is rendered that far.
        if (at >= machine.now())
            machine.advanceTo(at);
        else
            ++playback.lateWrites;
        pc::outp(write.data ? 0x389 : 0x388, write.value);
        ++playback.writes;
    }
    playback.endTime = base + log.endClock * pc::TicksPerChipClock;
    keepWithin(playback.endTime, queueAheadTicks);
    return playback;
}

}  // namespace host
