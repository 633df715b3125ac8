#pragma once
// The emulated PC: one owner for every device and for machine time. Devices get references to
// what they need; nothing here is global, so a test can build a machine of its own.
//
// Time advances in three ways: by port accesses (each costs TicksPerPortAccess), by advanceTo()
// (the clock driver moving the machine on), and at the wait points of the running program,
// where the clock driver decides what happens (see ClockDriver). Interrupts are delivered at
// their exact machine time in advanceTo(), and at wait points for what is already due.

#include "platform/pc/clock.h"
#include "platform/pc/cpu_lock.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/opl2_device.h"
#include "platform/pc/physical_memory.h"
#include "platform/pc/pic.h"
#include "platform/pc/pit.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/text_video.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace pc {

class Machine;

// Receives rendered chip samples at the native rate, a block at a time.
using SampleSink = std::function<void(const int16_t* samples, size_t count)>;

// Why the running program reached a wait point.
enum class WaitReason {
    Poll,      // a key-available test or a similar check that returns at once
    KeyInput,  // the program waits for a key
    Sleep,     // the program waits for a given time
    Io,        // a file, directory or other DOS call
};

// Decides what a wait point does: offline (deliver what is due, nothing more), scripted (advance
// by a fixed step and let a script type keys), live (let the machine thread run).
class ClockDriver {
public:
    virtual ~ClockDriver() = default;
    virtual void waitPoint(Machine& machine, WaitReason reason, Ticks duration) = 0;
};

struct MachineConfig {
    bool withOpl2 = true;
    // Only the thread that builds the machine runs it and renders its chip (an offline render):
    // the FM card then takes no lock. Live playback renders on a thread of its own.
    bool oneThread = false;
    // The defaults, changed by the environment: QUELL_NO_OPL2=1 builds a machine without the FM
    // card, so that the programs' "no card" paths run for real.
    static MachineConfig fromEnvironment();
};

class Machine {
public:
    explicit Machine(MachineConfig config = MachineConfig::fromEnvironment());
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Ticks now() const { return now_; }

    // Moves machine time on to `time`, delivering every timer expiry on the way at its time.
    void advanceTo(Ticks time);
    // Delivers the interrupts that are due now (unless interrupts are disabled).
    void deliverInterrupts();

    // Offline rendering: advances by `count` samples and renders the chip for them into `out`
    // (or silence when there is no card). `out` may be null to discard.
    void runSamples(int16_t* out, size_t count);
    // Renders the chip's samples that lie wholly before the current machine time, in blocks
    // handed to `sink` (or discarded when it is empty); returns how many. Call after advanceTo()
    // when time moved on without runSamples(), so that the chip applies its queued writes and
    // the queue stays short.
    uint64_t renderToNow(const SampleSink& sink = {});
    // Samples rendered so far; the first sample not yet rendered is where new writes land.
    uint64_t renderedSamples() const;

    // A wait point of the running program: hands over to the clock driver.
    void waitPoint(WaitReason reason, Ticks duration = 0);
    void setClockDriver(ClockDriver* driver) { driver_ = driver; }
    ClockDriver* clockDriver() const { return driver_; }

    // True while an interrupt handler runs (inside deliverInterrupts()).
    bool inInterrupt() const { return delivering_; }

    // Interrupts taken so far per IRQ line (for tests).
    uint64_t interruptCount(int irq) const { return interruptCounts_[irq]; }

    // Whether what the FM card makes reaches no sound device on the host (the machine then runs
    // silently on the wall clock). The host sets it, from any thread and also while the program
    // runs, since a device can go away; programs read it through dos::soundDeviceMissing().
    void setSoundDeviceMissing(bool missing) { soundDeviceMissing_.store(missing, std::memory_order_relaxed); }
    bool soundDeviceMissing() const { return soundDeviceMissing_.load(std::memory_order_relaxed); }

    PhysicalMemory memory;
    PortBus ports{now_};
    Pic pic;
    Pit pit;
    KeyboardController keyboard;
    InterruptVectors vectors;
    TextVideo video{memory};
    CpuLock cpu;
    Opl2Device* opl2() { return opl2_.get(); }

private:
    Ticks now_ = 0;
    std::unique_ptr<Opl2Device> opl2_;
    std::array<PortRegistration, 5> registrations_;
    ClockDriver* driver_ = nullptr;
    bool delivering_ = false;
    std::array<uint64_t, 8> interruptCounts_{};
    uint64_t silentSamples_ = 0;  // rendered while there is no card
    std::atomic<bool> soundDeviceMissing_{false};
};

}  // namespace pc
