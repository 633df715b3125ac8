#include "platform/pc/pit.h"

namespace pc {

Pit::Pit() { start(BiosDivisor, 0); }

void Pit::start(uint32_t divisor, Ticks time) {
    divisor_ = divisor == 0 ? 65536 : divisor;
    periodStart_ = time;
    nextExpiry_ = time + periodTicks();
    running_ = true;
}

uint64_t Pit::takeExpiries(Ticks time) {
    if (!running_ || time < nextExpiry_) return 0;
    uint64_t count = 1 + (time - nextExpiry_) / periodTicks();
    periodStart_ = nextExpiry_ + (count - 1) * periodTicks();
    nextExpiry_ = periodStart_ + periodTicks();
    return count;
}

uint16_t Pit::countAt(Ticks time) const {
    if (!running_) return uint16_t(divisor_);
    Ticks elapsed = (time - periodStart_) % periodTicks();
    return uint16_t(divisor_ - elapsed / TicksPerTimerCount);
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
        running_ = false;
        lowWritten_ = false;
        readHighNext_ = false;
        return;
    }
    if (port != 0x40) return;
    switch (accessMode_) {
    case 1:
        start(value, time);
        break;
    case 2:
        start(uint32_t(value) << 8, time);
        break;
    default:
        if (!lowWritten_) {
            lowByte_ = value;
            lowWritten_ = true;
        } else {
            lowWritten_ = false;
            start(lowByte_ | (uint32_t(value) << 8), time);
        }
        break;
    }
}

}  // namespace pc
