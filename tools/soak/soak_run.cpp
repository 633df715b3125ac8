/*
 * Starts the looping song on a freshly booted machine, notes the timer's starting point once the
 * rate has been programmed again, then renders on demand, each renderTo() call going on where the
 * last one stopped.
 */
#include "tools/soak/soak_run.h"

#include "platform/bios/boot.h"
#include "tools/soak/soak_song.h"

#include <algorithm>
#include <array>

namespace soak {

SoakRun::SoakRun() : machine(pc::MachineConfig{.withOpl2 = true}), scope(machine) {
    bios::boot(machine);
    buildSoakSong(song);
    engine.startPlaying(song, 0, true, true);
    // Programmed once more here, so that the moment the count restarts is known exactly.
    timerProgrammedAt_ = machine.now();
    engine.setCiSpeed(SoakCiSpeed);
    // Taken after the reprogramming, so that interrupts counted earlier, during the boot and the
    // engine's start, drop out of interruptsSinceStart().
    interruptsAtStart_ = machine.interruptCount(0);
    firstExpiry_ = machine.pit.nextExpiry();
}

SoakRun::~SoakRun() {
    engine.stopPlaying();
    engine.removeClock();
}

void SoakRun::renderTo(uint64_t end, const std::function<void(uint64_t, const int16_t*, size_t)>& block) {
    std::array<int16_t, 4096> samples;
    while (machine.renderedSamples() < end) {
        const uint64_t first = machine.renderedSamples();
        const size_t count = static_cast<size_t>(std::min<uint64_t>(samples.size(), end - first));
        machine.runSamples(samples.data(), count);
        block(first, samples.data(), count);
    }
}

}  // namespace soak
