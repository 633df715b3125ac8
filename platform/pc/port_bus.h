#pragma once
// The I/O port bus. Devices register a port range; an access to a port nobody claims reads 0xFF
// and a write there goes nowhere, as on an ISA bus with nothing behind the address. Every access
// costs machine time (TicksPerPortAccess), whoever makes it.

#include "platform/pc/clock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pc {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    // `time` is the machine time at which the access starts.
    virtual uint8_t readPort(uint16_t port, Ticks time) = 0;
    virtual void writePort(uint16_t port, uint8_t value, Ticks time) = 0;
    // `count` reads in a row, the first at `time`, each one access after the one before (a delay
    // loop); returns what the last one reads. Reads them all, unless the device knows that its
    // earlier reads leave nothing for the last one to tell.
    virtual uint8_t readPortRepeated(uint16_t port, Ticks time, int count);
};

class PortBus;

// Owns one registration: the range is released when this goes away.
class PortRegistration {
public:
    PortRegistration() = default;
    PortRegistration(PortBus* bus, int id) : bus_(bus), id_(id) {}
    PortRegistration(PortRegistration&& other) noexcept { *this = std::move(other); }
    PortRegistration& operator=(PortRegistration&& other) noexcept;
    PortRegistration(const PortRegistration&) = delete;
    PortRegistration& operator=(const PortRegistration&) = delete;
    ~PortRegistration() { release(); }
    void release();

private:
    PortBus* bus_ = nullptr;
    int id_ = 0;
};

struct PortAccess {
    Ticks time;
    uint16_t port;
    uint8_t value;
    bool write;
};

class PortBus {
public:
    explicit PortBus(Ticks& now) : now_(now) {}

    [[nodiscard]] PortRegistration attach(uint16_t first, uint16_t last, PortDevice& device);

    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    // `count` reads of `port` in a row (count >= 1), as a delay loop makes them: the same bus
    // time and the same trace as that many in(). Returns the last byte read.
    uint8_t inRepeated(uint16_t port, int count);

    // Sees every access with its time (a test's port log).
    void setTrace(std::function<void(const PortAccess&)> trace) { trace_ = std::move(trace); }

private:
    friend class PortRegistration;
    struct Range {
        int id;
        uint16_t first, last;
        PortDevice* device;
    };
    PortDevice* deviceFor(uint16_t port) const;
    void detach(int id);

    Ticks& now_;
    std::vector<Range> ranges_;
    int nextId_ = 1;
    std::function<void(const PortAccess&)> trace_;
};

}  // namespace pc
