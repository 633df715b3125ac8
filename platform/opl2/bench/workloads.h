#pragma once
// Deterministic chip workloads for the benchmark: a driver that writes registers with the
// platform's safe bus timing while samples are rendered.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/opl2/opl2.h"

namespace opl2::bench {

enum class Workload { BusyMelodic, RhythmGroove, Silence };

class WorkloadPlayer {
public:
    explicit WorkloadPlayer(Workload workload);

    // Renders `count` samples into `out`, writing the workload's registers on the way.
    void render(int16_t* out, size_t count);

private:
    struct Write {
        uint8_t reg, value;
    };
    void queue(uint8_t reg, uint8_t value) { pending_.push_back(Write{reg, value}); }
    void setUp();
    void tick();        // the music's next step: note changes and drum hits
    void keyOn(int channel, int note);
    void keyOff(int channel);

    Workload workload_;
    Chip chip_;
    std::vector<Write> pending_;  // written one every 108 clocks
    size_t nextPending_ = 0;
    uint64_t nextWriteClock_ = 0;
    uint64_t nextTickSample_ = 0;
    uint32_t step_ = 0;
    uint8_t rhythm_ = 0;
    std::vector<uint8_t> blockFnum_;  // B0 value without KEY per channel
};

}  // namespace opl2::bench
