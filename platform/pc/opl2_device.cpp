/*
 * Port accesses timed in machine ticks become chip clocks here and go to the chip under the same
 * lock that rendering takes. Each write gets a clock later than the write before it, and status
 * reads are never answered for a time before the last write.
 */
#include "platform/pc/opl2_device.h"

#include <algorithm>

namespace pc {

// Reads and changes shared state, so the caller must already hold the lock. Tick 1200 is chip
// clock 300; a second write at that tick gets 301.
uint64_t Opl2Device::stamp(Ticks time) {
    uint64_t clock = std::max<uint64_t>(chipClockAt(time), chip_.samplesGenerated() * opl2::ClocksPerSample);
    // Two bus writes never share a chip clock.
    if (anyWrite_ && clock <= lastWriteClock_) clock = lastWriteClock_ + 1;
    return clock;
}

uint8_t Opl2Device::readPort(uint16_t port, Ticks time) {
    if (port != AddressPort) return 0xFF;
    const auto lock = hold();
    uint64_t clock = std::max<uint64_t>(chipClockAt(time), chip_.samplesGenerated() * opl2::ClocksPerSample);
    return chip_.readStatus(std::max(clock, lastWriteClock_));
}

uint8_t Opl2Device::readPortRepeated(uint16_t port, Ticks time, int count) {
    // The first read happens at `time` itself, so 6 reads end 5 accesses, or 60 ticks, later.
    return readPort(port, time + Ticks(count - 1) * TicksPerPortAccess);
}

void Opl2Device::writePort(uint16_t port, uint8_t value, Ticks time) {
    const auto lock = hold();
    uint64_t clock = stamp(time);
    if (port == AddressPort)
        chip_.writeAddress(clock, value);
    else
        chip_.writeData(clock, value);
    lastWriteClock_ = clock;
    anyWrite_ = true;
}

uint64_t Opl2Device::lastWriteClock() const {
    const auto lock = hold();
    return lastWriteClock_;
}

void Opl2Device::render(int16_t* out, size_t count) {
    const auto lock = hold();
    chip_.generate(out, count);
}

uint64_t Opl2Device::renderedSamples() const {
    const auto lock = hold();
    return chip_.samplesGenerated();
}

uint8_t Opl2Device::registerValue(uint8_t address) const {
    const auto lock = hold();
    return chip_.registerValue(address);
}

}  // namespace pc
