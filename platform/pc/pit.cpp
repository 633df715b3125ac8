/*
 * Keeps the timer as the start and end times of its current period and works out counts and
 * expiries from the time passed in, with no stepping count by count. Port writes assemble a
 * divisor, which either starts the stopped channel or waits as pending. takeExpiries() moves the
 * period on and adopts a pending divisor, while count reads work from the same state without
 * advancing it.
 */
#include "platform/pc/pit.h"

namespace pc {

namespace {
uint32_t effectiveDivisor(uint32_t divisor) { return divisor == 0 ? 65536 : divisor; }
}  // namespace

Pit::Pit() { start(BiosDivisor, 0); }

void Pit::start(uint32_t divisor, Ticks time) {
    divisor_ = effectiveDivisor(divisor);
    divisorPending_ = false;
    periodStart_ = time;
    nextExpiry_ = time + periodTicks();
    running_ = true;
}

void Pit::setDivisor(uint32_t divisor) {
    pendingDivisor_ = effectiveDivisor(divisor);
    divisorPending_ = true;
}

uint64_t Pit::takeExpiries(Ticks time) {
    if (!running_ || time < nextExpiry_) return 0;
    // The period that ends at nextExpiry_ ran at the old divisor; a pending one starts there.
    periodStart_ = nextExpiry_;
    // Must come before the division below, which covers the time after that expiry at the new
    // length.
    if (divisorPending_) {
        divisor_ = pendingDivisor_;
        divisorPending_ = false;
    }
    // With divisor 100 (1200 ticks), an expiry due at 1200 and `time` 3700, two more periods fit:
    // the result is 3 and the next expiry is 4800.
    uint64_t more = (time - periodStart_) / periodTicks();
    periodStart_ += more * periodTicks();
    nextExpiry_ = periodStart_ + periodTicks();
    return 1 + more;
}

uint16_t Pit::countAt(Ticks time) const {
    if (!running_) return uint16_t(divisor_);
    Ticks start = periodStart_;
    uint32_t divisor = divisor_;
    if (time >= nextExpiry_) {  // past an expiry not yet taken: the next period's length counts
        start = nextExpiry_;
        if (divisorPending_) divisor = pendingDivisor_;
    }
    Ticks elapsed = (time - start) % (Ticks(divisor) * TicksPerTimerCount);
    // Runs from the divisor down to 1; 65536 does not fit 16 bits and reads as 0.
    return uint16_t(divisor - elapsed / TicksPerTimerCount);
}

uint8_t Pit::readPort(uint16_t port, Ticks time) {
    if (port != 0x40) return 0xFF;
    uint16_t count = latched_ ? latch_ : countAt(time);
    uint8_t value;
    if (accessMode_ == 1) {
        value = uint8_t(count);
        latched_ = false;
    } else if (accessMode_ == 2) {
        value = uint8_t(count >> 8);
        latched_ = false;
    } else {
        value = readHighNext_ ? uint8_t(count >> 8) : uint8_t(count);
        // The latch holds until the high byte is read, so both bytes belong to one count.
        if (readHighNext_) latched_ = false;
        readHighNext_ = !readHighNext_;
    }
    return value;
}

void Pit::writePort(uint16_t port, uint8_t value, Ticks time) {
    if (port == 0x43) {
        if ((value >> 6) != 0) return;  // channels 1 and 2 are not wired to anything we use
        uint8_t access = (value >> 4) & 3;
        if (access == 0) {  // counter latch command
            latch_ = countAt(time);
            latched_ = true;
            readHighNext_ = false;
            return;
        }
        accessMode_ = access;
        mode_ = (value >> 1) & 7;
        running_ = false;  // until the count is complete
        divisorPending_ = false;
        lowWritten_ = false;
        readHighNext_ = false;
        latched_ = false;
        return;
    }
    if (port != 0x40) return;
    uint32_t divisor;
    switch (accessMode_) {
    case 1:
        divisor = value;
        break;
    case 2:
        divisor = uint32_t(value) << 8;
        break;
    default:
        if (!lowWritten_) {
            lowByte_ = value;
            lowWritten_ = true;
            return;
        }
        lowWritten_ = false;
        divisor = lowByte_ | (uint32_t(value) << 8);
        break;
    }
    // The first complete count after a control word restarts the period; a further one replaces
    // whatever is pending.
    if (running_)
        setDivisor(divisor);
    else
        start(divisor, time);
}

}  // namespace pc
