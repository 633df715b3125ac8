#pragma once
// The 8253/8254 interval timer, channel 0 (IRQ 0). It counts down at 1,193,182 Hz, one count
// every 12 crystal ticks; a divisor of 0 stands for 65536. As on the 8254 in its repeating
// modes:
//   - a control word stops the count, and the complete count written after it starts it afresh
//     from that moment: the next expiry is exactly divisor x 12 ticks after the count's last byte
//     (so a handler that writes control word and count at every interrupt gets periods of the
//     divisor plus the counts its own accesses took, as on the PC);
//   - a new count written while the channel runs, without a control word, takes effect at the
//     next period: the running period ends at its own length, every one after it has the new
//     length.
// Every expiry therefore falls on an exact machine time, however long the machine runs.
//
//   port 0x43 control word: bits 7-6 counter (00 = channel 0), bits 5-4 access
//                           (00 latch, 01 low byte, 10 high byte, 11 low then high),
//                           bits 3-1 mode, bit 0 BCD (not supported: binary)
//   port 0x40 channel 0 count (write) / current or latched count (read)
//
// Modes 2 and 3 (rate generator, square wave) repeat; the BIOS uses mode 3. Other modes are
// treated as repeating too (the programs never use them).

#include "platform/pc/port_bus.h"

namespace pc {

class Pit final : public PortDevice {
public:
    static constexpr uint32_t BiosDivisor = 65536;

    Pit();

    // Time of the next expiry of channel 0, or UINT64_MAX while it is stopped.
    Ticks nextExpiry() const { return running_ ? nextExpiry_ : UINT64_MAX; }
    // Counts the expiries up to `time` and moves past them; returns how many there were.
    uint64_t takeExpiries(Ticks time);

    // The divisor of the period running now (a newly written one counts from the next period).
    uint32_t divisor() const { return divisor_; }
    Ticks periodTicks() const { return Ticks(divisor_) * TicksPerTimerCount; }

    // Starts channel 0 afresh at `divisor` at time `time`, as the BIOS does at power-on.
    void start(uint32_t divisor, Ticks time);

    uint8_t readPort(uint16_t port, Ticks time) override;
    void writePort(uint16_t port, uint8_t value, Ticks time) override;

private:
    uint16_t countAt(Ticks time) const;
    void setDivisor(uint32_t divisor);

    uint8_t accessMode_ = 3;
    uint8_t mode_ = 3;
    bool running_ = false;
    bool lowWritten_ = false;  // access mode 3: the low byte came, the high byte is next
    uint8_t lowByte_ = 0;
    bool latched_ = false;
    uint16_t latch_ = 0;
    bool readHighNext_ = false;
    uint32_t divisor_ = BiosDivisor;
    bool divisorPending_ = false;  // a new divisor waits for the end of the current period
    uint32_t pendingDivisor_ = BiosDivisor;
    Ticks periodStart_ = 0;
    Ticks nextExpiry_ = 0;
};

}  // namespace pc
