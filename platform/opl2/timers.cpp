/*
 * Replays register writes at their cycles while two counters run through samples of 18 cycles.
 * write() queues; advanceTo() handles a sample as a boundary in its first cycle, where start bits
 * take hold, and a step in its last, where counters count. It can stop between the two, and
 * nextSample_ and boundaryDone_ remember where, so status() is current only up to the last
 * advance.
 */
#include "platform/opl2/timers.h"

namespace opl2 {

namespace {
constexpr uint64_t CyclesPerSampleT = 18;
}

void Timers::write(uint64_t cycle, uint8_t number, uint8_t value) {
    // A full queue is run through its oldest write, which frees a slot; the + 1 is needed because
    // advanceTo() stops before its argument.
    if (pendingCount_ == static_cast<int>(pending_.size())) advanceTo(pending_[0].cycle + 1);
    pending_[pendingCount_++] = Write{cycle, number, value};
}

void Timers::apply(const Write& w) {
    switch (w.number) {
        case 0x02: preset_[0] = w.value; break;
        case 0x03: preset_[1] = w.value; break;
        case 0x04:
            if (w.value & 0x80) {
                // With bit 7 set the other bits are ignored, so masks and start bits keep their
                // values.
                flag_ = {false, false};
            } else {
                control_ = w.value & 0x63;
                if (control_ & 0x40) flag_[0] = false;
                if (control_ & 0x20) flag_[1] = false;
            }
            break;
        default: break;
    }
}

void Timers::applyWritesUpTo(uint64_t cycle) {
    int used = 0;
    while (used < pendingCount_ && pending_[used].cycle <= cycle) apply(pending_[used++]);
    if (used == 0) return;
    for (int i = used; i < pendingCount_; ++i) pending_[i - used] = pending_[i];
    pendingCount_ -= used;
}

void Timers::sampleBoundary(uint64_t sample) {
    for (int i = 0; i < 2; ++i) {
        const bool start = (control_ >> i) & 1;
        if (start && !running_[i]) {
            counter_[i] = preset_[i];
            if (i == 0) {
                lastPulseSample_ = sample;
                pulsed_ = true;
            }
        }
        if (!start) counter_[i] = 0;
        running_[i] = start;
    }
}

void Timers::step(uint64_t sample) {
    const bool due[2] = {(sample & 3) == 3, (sample & 15) == 15};
    for (int i = 0; i < 2; ++i) {
        if (!running_[i] || !due[i]) continue;
        // Preset 0xFE goes to 0xFF on the first due step and overflows on the second, so timer 1
        // then overflows every 8 samples.
        if (counter_[i] == 0xFF) {
            counter_[i] = preset_[i];
            if (!((control_ >> (6 - i)) & 1)) flag_[i] = true;
            if (i == 0) {
                lastPulseSample_ = sample + 1;
                pulsed_ = true;
            }
        } else {
            ++counter_[i];
        }
    }
}

void Timers::advanceTo(uint64_t cycle) {
    while (true) {
        const uint64_t boundary = nextSample_ * CyclesPerSampleT;
        const uint64_t last = boundary + CyclesPerSampleT - 1;
        if (!boundaryDone_) {
            if (boundary >= cycle) return;
            // Nothing running, nothing to start, no write before the target: skip ahead.
            if (!running_[0] && !running_[1] && !startBitsChanged() &&
                (pendingCount_ == 0 || pending_[0].cycle >= cycle)) {
                const uint64_t target = cycle / CyclesPerSampleT;
                if (target > nextSample_) {
                    nextSample_ = target;
                    continue;
                }
            }
            // A write in the boundary cycle itself still counts here; a start bit written one
            // cycle later waits for the next sample.
            applyWritesUpTo(boundary);
            sampleBoundary(nextSample_);
            boundaryDone_ = true;
        }
        if (last >= cycle) {
            applyWritesUpTo(cycle - 1);
            return;
        }
        applyWritesUpTo(last);
        step(nextSample_);
        ++nextSample_;
        boundaryDone_ = false;
    }
}

uint8_t Timers::status() const {
    uint8_t s = 0;
    if (flag_[0]) s |= 0x40;
    if (flag_[1]) s |= 0x20;
    if (s) s |= 0x80;
    return s;
}

}  // namespace opl2
