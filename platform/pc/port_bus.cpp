/*
 * Routes port reads and writes to the devices registered for them and keeps the machine time that
 * the accesses use up. A single access happens at the time before it is charged, then reaches the
 * trace, if one is set. A registration detaches its range through a pointer to the bus, so the bus
 * must still exist when it is released.
 */
#include "platform/pc/port_bus.h"

#include <algorithm>
#include <cassert>

namespace pc {

uint8_t PortDevice::readPortRepeated(uint16_t port, Ticks time, int count) {
    uint8_t value = 0xFF;
    for (int i = 0; i < count; ++i) value = readPort(port, time + Ticks(i) * TicksPerPortAccess);
    return value;
}

PortRegistration& PortRegistration::operator=(PortRegistration&& other) noexcept {
    if (this != &other) {
        release();
        bus_ = other.bus_;
        id_ = other.id_;
        // Leaves the source empty; otherwise releasing it would detach the range that now belongs
        // here.
        other.bus_ = nullptr;
    }
    return *this;
}

void PortRegistration::release() {
    if (bus_) bus_->detach(id_);
    bus_ = nullptr;
}

PortRegistration PortBus::attach(uint16_t first, uint16_t last, PortDevice& device) {
    int id = nextId_++;
    ranges_.push_back({id, first, last, &device});
    return PortRegistration(this, id);
}

void PortBus::detach(int id) {
    // Ids come from a rising counter, so overlapping ranges of one device can be removed
    // separately.
    std::erase_if(ranges_, [id](const Range& r) { return r.id == id; });
}

PortDevice* PortBus::deviceFor(uint16_t port) const {
    // The latest registration wins, so a test can put a device in front of another.
    for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
        if (port >= it->first && port <= it->last) return it->device;
    return nullptr;
}

uint8_t PortBus::in(uint16_t port) {
    Ticks time = now_;
    now_ += TicksPerPortAccess;
    PortDevice* device = deviceFor(port);
    uint8_t value = device ? device->readPort(port, time) : 0xFF;
    if (trace_) trace_({time, port, value, false});
    return value;
}

void PortBus::out(uint16_t port, uint8_t value) {
    Ticks time = now_;
    now_ += TicksPerPortAccess;
    if (PortDevice* device = deviceFor(port)) device->writePort(port, value, time);
    if (trace_) trace_({time, port, value, true});
}

uint8_t PortBus::inRepeated(uint16_t port, int count) {
    assert(count >= 1);
    if (trace_) {
        // The trace sees each read with the byte it read.
        uint8_t value = 0xFF;
        for (int i = 0; i < count; ++i) value = in(port);
        return value;
    }
    Ticks time = now_;
    // Charges the same time as `count` single reads, and the device gets the time of the first
    // one.
    now_ += Ticks(count) * TicksPerPortAccess;
    PortDevice* device = deviceFor(port);
    return device ? device->readPortRepeated(port, time, count) : 0xFF;
}

}  // namespace pc
