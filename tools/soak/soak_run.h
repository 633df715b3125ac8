#pragma once
// One offline machine playing the soak song: the real BIOS, the FM card, the playback engine on
// interrupt 8 with the pattern looping. Samples are rendered in blocks and handed to a callback.

#include "engine/fm/fm_chip.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <functional>

namespace soak {

class SoakRun {
public:
    SoakRun();
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // Renders samples up to (not including) sample `end`, a block at a time; `block` gets each
    // block with the number of its first sample.
    void renderTo(uint64_t end, const std::function<void(uint64_t first, const int16_t*, size_t)>& block);

    uint64_t renderedSamples() const { return machine.renderedSamples(); }
    // Timer interrupts taken since the timer was last programmed at CI speed 16.
    uint64_t interruptsSinceStart() const { return machine.interruptCount(0) - interruptsAtStart_; }
    // The machine time of the write of that last programming's control word.
    pc::Ticks timerProgrammedAt() const { return timerProgrammedAt_; }
    // The time of the first interrupt after it, as the timer itself says.
    pc::Ticks firstExpiry() const { return firstExpiry_; }

    pc::Machine machine;
    pc::MachineScope scope;
    Song song;
    FmChip chip;
    PlaybackEngine engine{chip};

private:
    uint64_t interruptsAtStart_ = 0;
    pc::Ticks timerProgrammedAt_ = 0;
    pc::Ticks firstExpiry_ = 0;
};

}  // namespace soak
