#include "platform/opl2/bus.h"

namespace opl2 {

void EventQueue::popFront() {
    ++head_;
    if (head_ == events_.size()) {
        events_.clear();
        head_ = 0;
    }
}

void EventQueue::push(const RegisterEvent& event) {
    // Writes arrive in clock order, so a new event almost always goes last; a landing of an
    // earlier data write can come after the effect cycle of a later direct write only when the
    // bus is driven faster than the chip allows, and then the order is restored here.
    events_.push_back(event);
    size_t i = events_.size() - 1;
    while (i > head_ && events_[i - 1].cycle > events_[i].cycle) {
        std::swap(events_[i - 1], events_[i]);
        --i;
    }
}

void BusInterface::reset() { *this = BusInterface{}; }

bool BusInterface::cancelPendingLanding(uint64_t fromCycle, EventQueue& queue) {
    if (!landingPending_) return false;
    landingPending_ = false;
    const RegisterEvent* last = queue.back();
    if (last == nullptr || last->cycle < fromCycle) return false;
    queue.popBack();
    return true;
}

bool BusInterface::writeAddress(uint64_t clock, uint8_t value, EventQueue& queue) {
    const uint64_t cycle = effectCycle(clock);
    const bool cancelled = cancelPendingLanding(cycle, queue);
    selected_ = value;
    addressSeen_ = true;
    addressRegisteredClock_ = cycle * 4;
    return cancelled;
}

DataWriteResult BusInterface::writeData(uint64_t clock, uint8_t value, EventQueue& queue) {
    DataWriteResult result;
    const uint64_t cycle = effectCycle(clock);
    // The address decoder is still latching: the data byte becomes the register number.
    if (addressSeen_ && clock <= addressRegisteredClock_ + 8) selected_ = value;
    // A new data write replaces the byte of the open landing window.
    result.cancelledPrevious = cancelPendingLanding(cycle, queue);

    RegisterEvent& event = result.event;
    event.number = selected_;
    event.value = value;
    if (isDirectRegister(selected_)) {
        event.cycle = cycle;
        result.kind = DataWriteResult::Kind::Direct;
        queue.push(event);
        return result;
    }
    if (selected_ < 0x20) return result;
    event.target = decodeRegister(selected_);
    if (event.target.kind == RegisterTarget::Kind::Nowhere) return result;
    // First cycle from E + 1 on that carries the register.
    const uint64_t open = cycle + 1;
    const uint64_t phase = open % CyclesPerSample;
    const uint64_t wait = (event.target.landingCycle + CyclesPerSample - phase) % CyclesPerSample;
    event.cycle = open + wait;
    result.kind = DataWriteResult::Kind::Landing;
    queue.push(event);
    landingPending_ = true;
    return result;
}

}  // namespace opl2
