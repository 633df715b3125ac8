/*
 * Connects the devices to the port bus and moves machine time from one timer expiry to the next,
 * running the interrupt handlers on the calling thread. Rendering follows behind: time goes first,
 * so that chip writes made by handlers are queued before their samples are produced. Both render
 * paths continue from renderedSamples(), which counts silence when there is no card.
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

MachineConfig MachineConfig::fromEnvironment() {
    MachineConfig config;
    const char* noChip = std::getenv("QUELL_NO_OPL2");
    // Unset, empty or exactly 0 keeps the card; any other value removes it.
    if (noChip && *noChip && std::strcmp(noChip, "0") != 0) config.withOpl2 = false;
    return config;
}

Machine::Machine(MachineConfig config) {
    registrations_[0] = ports.attach(0x20, 0x21, pic);
    registrations_[1] = ports.attach(0x40, 0x43, pit);
    registrations_[2] = ports.attach(0x60, 0x61, keyboard);
    registrations_[3] = ports.attach(0x64, 0x64, keyboard);
    if (config.withOpl2) {
        opl2_ = std::make_unique<Opl2Device>(!config.oneThread);
        registrations_[4] = ports.attach(Opl2Device::AddressPort, Opl2Device::DataPort, *opl2_);
    }
    // The thread that builds the machine is the program's: it holds the CPU.
    cpu.acquire();
}

Machine::~Machine() {
    if (cpu.heldByThisThread()) cpu.release();
}

void Machine::deliverInterrupts() {
    // A handler that reaches a wait point comes back here and returns at once; what it left
    // pending is taken by the loop already running.
    if (delivering_ || cpu.disableDepth > 0) return;
    delivering_ = true;
    for (;;) {
        // The keyboard controller latches its next code once the last one has been taken.
        constexpr uint8_t Irq1 = 0x02;
        if (!((pic.requests() | pic.inService()) & Irq1) && keyboard.latchNext()) pic.raise(1);
        int irq = pic.pending();
        if (irq < 0) break;
        pic.acknowledge(irq);
        ++interruptCounts_[irq];
        vectors.get(uint8_t(Pic::VectorBase + irq))();
    }
    delivering_ = false;
}

void Machine::advanceTo(Ticks time) {
    for (;;) {
        Ticks expiry = pit.nextExpiry();
        if (expiry > time || expiry == UINT64_MAX) break;  // the timer waits for its count
        // Port accesses may already have carried time past this expiry, and time must not run
        // backwards.
        now_ = std::max(now_, expiry);
        pit.takeExpiries(now_);
        pic.raise(0);
        deliverInterrupts();
    }
    now_ = std::max(now_, time);
    deliverInterrupts();
}

void Machine::runSamples(int16_t* out, size_t count) {
    uint64_t first = renderedSamples();
    // With 100 samples rendered and 10 wanted, time moves to 110 * 288 = 31680 ticks.
    advanceTo((first + count) * TicksPerSample);
    if (opl2_ && out) {
        opl2_->render(out, count);
    } else if (opl2_) {
        int16_t scratch[512];
        size_t done = 0;
        while (done < count) {
            size_t n = std::min(count - done, std::size(scratch));
            opl2_->render(scratch, n);
            done += n;
        }
    } else {
        if (out) std::fill(out, out + count, int16_t(0));
        silentSamples_ += count;
    }
}

uint64_t Machine::renderToNow(const SampleSink& sink) {
    uint64_t first = renderedSamples();
    // Division drops the unfinished sample: at tick 1000 end is 3, since sample 3 lasts until tick
    // 1152.
    uint64_t end = now_ / TicksPerSample;
    if (end <= first) return 0;
    int16_t block[512];
    uint64_t done = 0;
    while (done < end - first) {
        size_t n = size_t(std::min<uint64_t>(end - first - done, std::size(block)));
        if (opl2_) {
            opl2_->render(block, n);
        } else {
            std::fill(block, block + n, int16_t(0));
            silentSamples_ += n;
        }
        if (sink) sink(block, n);
        done += n;
    }
    return done;
}

uint64_t Machine::renderedSamples() const { return opl2_ ? opl2_->renderedSamples() : silentSamples_; }

void Machine::waitPoint(WaitReason reason, Ticks duration) {
    // While interrupts are disabled even a sleep does nothing: the driver is not called and time
    // stands still.
    if (cpu.disableDepth > 0) return;
    if (driver_) {
        driver_->waitPoint(*this, reason, duration);
        return;
    }
    // No driver: offline. A sleep moves time on; everything else only delivers what is due.
    if (reason == WaitReason::Sleep)
        advanceTo(now_ + duration);
    else
        deliverInterrupts();
}

}  // namespace pc
