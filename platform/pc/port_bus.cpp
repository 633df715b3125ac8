#include "platform/pc/port_bus.h"

#include <algorithm>

namespace pc {

PortRegistration& PortRegistration::operator=(PortRegistration&& other) noexcept {
    if (this != &other) {
        release();
        bus_ = other.bus_;
        id_ = other.id_;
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

}  // namespace pc
