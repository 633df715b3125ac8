/*
 * Checks that a KeyFeed hands whole key strokes to a keyboard controller in the order they were
 * added. The tests queue strokes, pump or flush them, and drain the controller to see what it was
 * given.
 */
#include "platform/host/terminal/key_feed.h"

#include "platform/pc/keyboard_controller.h"

#include <gtest/gtest.h>

namespace host::terminal {
namespace {

// Empties the controller, which is what lets the next pump pass on another stroke.
std::vector<uint8_t> drain(pc::KeyboardController& keyboard) {
    std::vector<uint8_t> codes;
    while (keyboard.latchNext()) codes.push_back(keyboard.outputBuffer());
    return codes;
}

TEST(KeyFeed, OneStrokeAtATimeOnceTheControllerHasPassedOnTheLast) {
    pc::KeyboardController keyboard;
    KeyFeed feed(keyboard);
    feed.add({0x1E, 0x9E});
    feed.add({0x1D, 0x2E, 0xAE, 0x9D});
    feed.add({});  // an event that made no codes is no stroke
    feed.add({0x30, 0xB0});

    EXPECT_TRUE(feed.pump());
    EXPECT_TRUE(feed.pump());  // the controller still holds the first stroke
    EXPECT_EQ(drain(keyboard), (std::vector<uint8_t>{0x1E, 0x9E}));
    EXPECT_TRUE(feed.pump());
    EXPECT_EQ(drain(keyboard), (std::vector<uint8_t>{0x1D, 0x2E, 0xAE, 0x9D}));
    // False although 30 B0 is passed on here: the result tells whether strokes still wait after
    // the call.
    EXPECT_FALSE(feed.pump());
    EXPECT_EQ(drain(keyboard), (std::vector<uint8_t>{0x30, 0xB0}));
    EXPECT_FALSE(feed.pump());
}

TEST(KeyFeed, FlushPassesOnEverythingInOrder) {
    pc::KeyboardController keyboard;
    KeyFeed feed(keyboard);
    feed.add({0x01, 0x81});
    feed.add({0x02, 0x82});
    feed.pump();
    feed.flush();
    EXPECT_FALSE(feed.waiting());
    EXPECT_EQ(drain(keyboard), (std::vector<uint8_t>{0x01, 0x81, 0x02, 0x82}));
}

}  // namespace
}  // namespace host::terminal
