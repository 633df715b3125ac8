#pragma once
// The Yamaha YM3812 (OPL2): register writes in at exact chip clocks, samples out at the chip's
// native rate (master clock 3,579,545 Hz / 72). Pure computation: no threads, no I/O, no globals.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/opl2/bus.h"
#include "platform/opl2/engine.h"
#include "platform/opl2/timers.h"

namespace opl2 {

inline constexpr uint32_t MasterClockHz = 3'579'545;
inline constexpr uint32_t ClocksPerSample = 72;

class Chip {
public:
    Chip();

    // Back to the power-on state of the reference (time 0, every register 0).
    void reset();

    // One bus write strobe at chip clock `clock`. Clocks never go backwards, and a write is never
    // stamped before the first sample not yet generated (clock >= 72 * samplesGenerated()).
    void writeAddress(uint64_t clock, uint8_t value);
    void writeData(uint64_t clock, uint8_t value);

    // The status byte as read at chip clock `clock` (timer flags and IRQ bit), taking into
    // account every write up to that clock, whether or not its samples are generated yet.
    uint8_t readStatus(uint64_t clock);

    // Generates the next `count` samples, applying queued writes at their clocks.
    void generate(int16_t* out, size_t count);

    uint64_t samplesGenerated() const;

    // True while the chip is at rest: every slot released and silent, no key input on, no write
    // waiting. The samples generated stay 0 until the next write; they still have to be
    // generated (phases and counters keep running).
    bool isSilent() const;

    // Renders every sample cycle by cycle, as the chip works, instead of in one pass per sample
    // where no write lands. Much slower; the output is the same (used to check that it is).
    void setCycleByCycle(bool on);

    // Renders with AVX2 and BMI2 where the processor has them (the default), or with the
    // baseline instructions only; the output is the same (used to check that it is).
    void setWideInstructions(bool on);

    // The register file as the last data writes left it (what a driver test reads back). The
    // channel aliases read as the channel register they write; numbers the chip lacks read 0.
    uint8_t registerValue(uint8_t address) const;

private:
    struct ShadowRestore {
        uint8_t number = 0, value = 0;
        bool valid = false;
    };
    void restoreShadow();

    Engine engine_;
    BusInterface bus_;
    Timers statusTimers_;
    std::array<uint8_t, 256> written_{};
    ShadowRestore lastLanding_;
};

}  // namespace opl2
