#pragma once
// The 8259A interrupt controller, master only (IRQ 0-7 on interrupts 8-15), as the BIOS
// programs it: fixed priority (IRQ 0 highest). A raised line sets its request bit; when the CPU
// takes the interrupt the request moves to "in service", and stays there until the handler
// writes a non-specific end-of-interrupt (0x20) to port 0x20. While a line is in service it and
// every lower-priority line wait.
//
//   port 0x20 write: OCW2 (0x20 = non-specific EOI, 0x60+n = specific EOI for IRQ n)
//                    OCW3 (bits 4-3 = 01; 0x0A selects IRR, 0x0B ISR for reading)
//   port 0x20 read:  IRR or ISR as selected by OCW3
//   port 0x21:       interrupt mask register

#include "platform/pc/port_bus.h"

namespace pc {

class Pic final : public PortDevice {
public:
    static constexpr uint8_t VectorBase = 8;

    void raise(int irq) { requests_ |= uint8_t(1u << irq); }

    // The IRQ line to deliver now, or -1: highest-priority request, unmasked, above everything
    // in service.
    int pending() const;
    // The CPU takes `irq`: request cleared, in-service set.
    void acknowledge(int irq);

    uint8_t inService() const { return inService_; }
    uint8_t requests() const { return requests_; }
    uint8_t mask() const { return mask_; }
    uint32_t endOfInterruptCount() const { return eoiCount_; }

    uint8_t readPort(uint16_t port, Ticks time) override;
    void writePort(uint16_t port, uint8_t value, Ticks time) override;

private:
    uint8_t requests_ = 0;
    uint8_t inService_ = 0;
    uint8_t mask_ = 0;
    bool readInService_ = false;
    uint32_t eoiCount_ = 0;
};

}  // namespace pc
