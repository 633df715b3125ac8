#include "platform/pc/pic.h"

namespace pc {

int Pic::pending() const {
    for (int irq = 0; irq < 8; ++irq) {
        uint8_t bit = uint8_t(1u << irq);
        if (inService_ & bit) return -1;  // this and every lower priority wait
        if ((requests_ & bit) && !(mask_ & bit)) return irq;
    }
    return -1;
}

void Pic::acknowledge(int irq) {
    uint8_t bit = uint8_t(1u << irq);
    requests_ &= uint8_t(~bit);
    inService_ |= bit;
}

uint8_t Pic::readPort(uint16_t port, Ticks) {
    if (port == 0x21) return mask_;
    return readInService_ ? inService_ : requests_;
}

void Pic::writePort(uint16_t port, uint8_t value, Ticks) {
    if (port == 0x21) {
        mask_ = value;
        return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
        if (value & 0x02) readInService_ = value & 0x01;
        return;
    }
    if ((value & 0x18) != 0x00) return;  // ICW1: the BIOS set-up stays as it is
    uint8_t command = value & 0xE0;
    if (command == 0x20) {  // non-specific EOI: the highest priority in service
        for (int irq = 0; irq < 8; ++irq) {
            if (inService_ & (1u << irq)) {
                inService_ &= uint8_t(~(1u << irq));
                break;
            }
        }
        ++eoiCount_;
    } else if (command == 0x60) {  // specific EOI
        inService_ &= uint8_t(~(1u << (value & 7)));
        ++eoiCount_;
    }
}

}  // namespace pc
