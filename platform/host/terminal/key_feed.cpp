/*
 * Keeps each key event's scan codes together as one stroke and releases strokes to the controller
 * in arrival order.
 */
#include "platform/host/terminal/key_feed.h"

#include "platform/pc/keyboard_controller.h"

namespace host::terminal {

void KeyFeed::add(std::vector<uint8_t> codes) {
    // An empty stroke would cost a pump() turn and keep waiting() true for nothing.
    if (!codes.empty()) strokes_.push_back(std::move(codes));
}

bool KeyFeed::pump() {
    if (!strokes_.empty() && !keyboard_.hasQueuedCode()) {
        for (uint8_t code : strokes_.front()) keyboard_.queueScanCode(code);
        strokes_.pop_front();
    }
    return waiting();
}

void KeyFeed::flush() {
    for (const std::vector<uint8_t>& stroke : strokes_)
        for (uint8_t code : stroke) keyboard_.queueScanCode(code);
    strokes_.clear();
}

}  // namespace host::terminal
