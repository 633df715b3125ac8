#pragma once
// The 8042 keyboard controller as the programs see it: scan codes (PC set 1) arrive from the
// keyboard one by one; each is latched at port 0x60 and raises IRQ 1. The next code is latched
// only after the CPU has taken the interrupt for the previous one. Port 0x61 (system control)
// accepts the acknowledge pulse that some keyboard handlers send and otherwise reads back.
//
// The host side (terminal front end, test scripts) queues codes from any thread. Whoever paces
// the machine in real time can be told of each arrival, to wake a program that waits for keys.

#include "platform/pc/port_bus.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace pc {

// Called on the queueing thread, with the controller's lock held: it must not call back into
// the controller.
struct ScanCodeArrival {
    void (*notify)(void* context) = nullptr;
    void* context = nullptr;
};

class KeyboardController final : public PortDevice {
public:
    // Host side, any thread.
    void queueScanCode(uint8_t code);
    bool hasQueuedCode() const;
    // Who is told when a code is queued (none by default). Once this returns, the previous
    // receiver is no longer called.
    void setArrivalNotice(ScanCodeArrival notice);

    // Machine side: moves the next code into the output buffer; false when none waits.
    bool latchNext();
    uint8_t outputBuffer() const { return output_; }

    uint8_t readPort(uint16_t port, Ticks time) override;
    void writePort(uint16_t port, uint8_t value, Ticks time) override;

private:
    mutable std::mutex mutex_;
    std::deque<uint8_t> queue_;
    ScanCodeArrival arrival_;
    uint8_t output_ = 0;
    uint8_t systemControl_ = 0;
};

}  // namespace pc
