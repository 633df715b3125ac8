#pragma once
// The FM card at ports 0x388 (address write, status read) and 0x389 (data write). The chip may be
// shared between the thread that renders it and whoever writes its ports: each write is stamped
// with its chip clock (never before the first sample not yet rendered) and the chip applies it
// there while it renders. Status reads answer for the reader's machine time.

#include "platform/opl2/opl2.h"
#include "platform/pc/port_bus.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace pc {

class Opl2Device final : public PortDevice {
public:
    static constexpr uint16_t AddressPort = 0x388;
    static constexpr uint16_t DataPort = 0x389;

    // `locked`: every access takes the card's lock, for a chip rendered on another thread than
    // the one that reaches its ports (live playback). A card that one thread alone renders and
    // reaches (an offline render) needs none.
    explicit Opl2Device(bool locked = true) : locked_(locked) {}

    uint8_t readPort(uint16_t port, Ticks time) override;
    // A status read only moves the chip's timers on to its time: a delay loop of them answers as
    // its last read alone.
    uint8_t readPortRepeated(uint16_t port, Ticks time, int count) override;
    void writePort(uint16_t port, uint8_t value, Ticks time) override;

    // Renders the next `count` native-rate samples.
    void render(int16_t* out, size_t count);
    uint64_t renderedSamples() const;

    // The chip clock of the last bus write so far (0 before the first).
    uint64_t lastWriteClock() const;

    // The register file as written so far (for tests and inspection).
    uint8_t registerValue(uint8_t address) const;

private:
    uint64_t stamp(Ticks time);
    std::unique_lock<std::mutex> hold() const {
        return locked_ ? std::unique_lock<std::mutex>(mutex_) : std::unique_lock<std::mutex>();
    }

    const bool locked_;
    mutable std::mutex mutex_;
    opl2::Chip chip_;
    uint64_t lastWriteClock_ = 0;
    bool anyWrite_ = false;
};

}  // namespace pc
