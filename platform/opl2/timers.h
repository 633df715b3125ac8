#pragma once
// Timers 1 and 2 and the status byte.
//
// Both timers count on the LFO counter: timer 1 steps in the last cycle of every sample whose
// number ends in binary 11 (every 4 samples, 80 us), timer 2 when it ends in 1111 (every 16,
// 320 us). A start bit of register 04 is taken over at a sample boundary: going 0 -> 1 the
// counter loads its preset; a stopped timer holds 0. The carry out of the 8-bit counter is an
// overflow: the counter reloads the preset and the timer's flag is set, unless its mask bit
// holds the flag clear. RST clears both flags.
//
//   status  bit 7 IRQ (either flag)   bit 6 timer 1 flag   bit 5 timer 2 flag   others 0

#include <array>
#include <cstdint>

namespace opl2 {

class Timers {
public:
    void reset() { *this = Timers{}; }

    // A data write to 02, 03 or 04 taking effect in cycle `cycle`. Writes come in cycle order
    // and are applied when the timers are advanced past their cycle.
    void write(uint64_t cycle, uint8_t number, uint8_t value);

    // Runs the timers through every cycle before `cycle`.
    void advanceTo(uint64_t cycle);

    uint8_t status() const;

    // True when something would change if the timers were advanced (a timer running or a
    // write waiting).
    bool active() const { return running_[0] || running_[1] || pendingCount_ != 0 || startBitsChanged(); }

    // Sample of the last timer 1 overflow or start (for the composite sine mode key pulse).
    uint64_t lastTimer1PulseSample() const { return lastPulseSample_; }
    bool timer1Pulsed() const { return pulsed_; }

private:
    struct Write {
        uint64_t cycle;
        uint8_t number, value;
    };
    void apply(const Write& w);
    void applyWritesUpTo(uint64_t cycle);
    void sampleBoundary(uint64_t sample);
    void step(uint64_t sample);
    bool startBitsChanged() const {
        return ((control_ & 1) != 0) != running_[0] || ((control_ & 2) != 0) != running_[1];
    }

    std::array<uint8_t, 2> preset_{};
    std::array<uint8_t, 2> counter_{};
    std::array<bool, 2> running_{};
    std::array<bool, 2> flag_{};
    uint8_t control_ = 0;       // register 04 without RST: MASK1 bit 6, MASK2 bit 5, ST2, ST1
    uint64_t nextSample_ = 0;   // the next sample whose boundary and step are still to come
    bool boundaryDone_ = false; // that sample's boundary has been passed already
    uint64_t lastPulseSample_ = 0;
    bool pulsed_ = false;
    std::array<Write, 8> pending_{};
    int pendingCount_ = 0;
};

}  // namespace opl2
