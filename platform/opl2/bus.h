#pragma once
// The bus interface: turns address and data strobes, each stamped with its chip clock, into
// register events at exact cycles.
//
// A strobe in clock T is registered at clock R = 4 * ceil((T + 5) / 4), 5 to 8 clocks later; its
// effect cycle is E = R / 4. An address write selects a register number from E on and closes
// the landing window of the previous data write. A data write to a direct register changes it in
// cycle E. A data write to a slot or channel register (numbers >= 0x20) opens a landing window at
// E + 1 that stays open until the next address write takes effect; the byte lands in the first
// cycle in that window that carries the register (later rounds write the same byte again and
// change nothing). While the address decoder is still busy (until R + 8 of the address write)
// a data strobe replaces the selected number with the data byte itself.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/opl2/register_file.h"

namespace opl2 {

inline constexpr uint64_t effectCycle(uint64_t clock) { return (clock + 8) / 4; }

struct RegisterEvent {
    uint64_t cycle = 0;      // effect cycle of a direct write, landing cycle otherwise
    uint8_t number = 0;      // the register number written
    uint8_t value = 0;
    RegisterTarget target;   // Kind::Nowhere for direct registers
};

// The writes not yet applied, in cycle order. Consumed from the front while rendering; grows
// only in the write calls.
class EventQueue {
public:
    void reserve(size_t count) { events_.reserve(count); }
    void clear() { events_.clear(); head_ = 0; }
    bool empty() const { return head_ == events_.size(); }
    uint64_t nextCycle() const { return empty() ? UINT64_MAX : events_[head_].cycle; }
    const RegisterEvent& front() const { return events_[head_]; }
    size_t size() const { return events_.size() - head_; }
    const RegisterEvent& operator[](size_t i) const { return events_[head_ + i]; }  // 0: front
    void popFront();
    void push(const RegisterEvent& event);
    const RegisterEvent* back() const { return empty() ? nullptr : &events_.back(); }
    void popBack() { events_.pop_back(); }

private:
    std::vector<RegisterEvent> events_;
    size_t head_ = 0;
};

// What a data write became, for the chip's copy of the register file as written.
struct DataWriteResult {
    enum class Kind : uint8_t { Ignored, Direct, Landing };
    Kind kind = Kind::Ignored;
    RegisterEvent event;
    bool cancelledPrevious = false;  // the previous data write's landing will not happen
};

class BusInterface {
public:
    void reset();
    // An address strobe at `clock`. Cancels the landing of the previous data write when that
    // landing would come at or after this write's effect cycle; returns true if it did.
    bool writeAddress(uint64_t clock, uint8_t value, EventQueue& queue);
    DataWriteResult writeData(uint64_t clock, uint8_t value, EventQueue& queue);

private:
    bool cancelPendingLanding(uint64_t fromCycle, EventQueue& queue);

    uint8_t selected_ = 0;
    bool addressSeen_ = false;
    uint64_t addressRegisteredClock_ = 0;
    bool landingPending_ = false;  // the queue's last event is a landing a later write may cancel
};

}  // namespace opl2
