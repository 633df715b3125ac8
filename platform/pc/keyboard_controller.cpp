/*
 * Scan codes wait in a queue that the host side fills, and latchNext() moves them one at a time
 * into the byte that port 0x60 returns. One mutex guards the queue and the arrival receiver.
 */
#include "platform/pc/keyboard_controller.h"

namespace pc {

void KeyboardController::queueScanCode(uint8_t code) {
    std::lock_guard lock(mutex_);
    queue_.push_back(code);
    if (arrival_.notify) arrival_.notify(arrival_.context);
}

void KeyboardController::setArrivalNotice(ScanCodeArrival notice) {
    std::lock_guard lock(mutex_);
    arrival_ = notice;
}

bool KeyboardController::hasQueuedCode() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

bool KeyboardController::latchNext() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    // Reading port 0x60 doesn't consume the code: it reads the same until the next latch, and an
    // empty queue leaves it as it was.
    output_ = queue_.front();
    queue_.pop_front();
    return true;
}

uint8_t KeyboardController::readPort(uint16_t port, Ticks) {
    if (port == 0x60) return output_;
    if (port == 0x61) return systemControl_;
    if (port == 0x64) return 0x14;  // status: system flag, keyboard enabled, output buffer read
    return 0xFF;
}

void KeyboardController::writePort(uint16_t port, uint8_t value, Ticks) {
    if (port == 0x61) systemControl_ = value;
}

}  // namespace pc
