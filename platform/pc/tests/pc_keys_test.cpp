/*
 * Checks the scan code bytes that key presses, releases and whole strokes produce, and how
 * characters and text turn into keys. Two tests walk the key table row by row and test each entry
 * against general rules, while another compares strokes with byte sequences written out by hand.
 * The last one sends text through a keyboard controller and drains it again, so it covers the path
 * from character to output buffer.
 */
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/pc_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using pc::PcKey;
using Bytes = std::vector<uint8_t>;

// Starts from an empty vector, so the result holds the bytes of this one press or release and its
// front and back can be checked directly.
Bytes codes(PcKey key, bool pressed) {
    Bytes out;
    pc::appendScanCodes(key, pressed, out);
    return out;
}

TEST(PcKeys, EveryKeySendsItsOwnMakeCode) {
    // The code alone is not unique: Up and keypad 8 both use 0x48 and differ only in the 0xE0
    // prefix, so the pair is what must not repeat.
    std::set<std::pair<uint8_t, uint8_t>> seen;
    for (const pc::KeyScanCode& row : pc::KeyScanCodes) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert({row.prefix, row.code}).second) << "two keys share a code";
        // Bit 7 has to be free in the table, because a release sets it: 0x1E for A becomes 0x9E.
        EXPECT_LT(row.code, 0x80);
        EXPECT_FALSE(row.name.empty());
    }
    EXPECT_EQ(seen.size(), 102u) << "the 101 keys of the US keyboard and the 102nd key";
}

TEST(PcKeys, BreakIsMakeWithBit7AndGreyKeysKeepTheirPrefix) {
    for (const pc::KeyScanCode& row : pc::KeyScanCodes) {
        // These two do not fit the one-or-two-byte pattern; their longer sequences are spelled out
        // in the KeyStrokes cases.
        if (row.key == PcKey::PrintScreen || row.key == PcKey::Pause) continue;
        SCOPED_TRACE(row.name);
        Bytes make = codes(row.key, true), release = codes(row.key, false);
        ASSERT_EQ(make.size(), release.size());
        EXPECT_EQ(make.back(), row.code);
        EXPECT_EQ(release.back(), row.code | 0x80);
        EXPECT_EQ(make.size(), row.prefix ? 2u : 1u);
        if (row.prefix) {
            EXPECT_EQ(make.front(), 0xE0);
        }
    }
}

struct SequenceCase {
    PcKey key;
    pc::Modifiers modifiers;
    Bytes bytes;
};

TEST(PcKeys, KeyStrokes) {
    // Modifiers go down before the key and come up after it in reverse order: Ctrl+Alt+Delete is
    // 1D 38, then E0 53 E0 D3, then B8 9D. Print Screen and Pause change their own bytes with some
    // modifiers, so those combinations have rows of their own.
    const SequenceCase cases[] = {
        {PcKey::A, {}, {0x1E, 0x9E}},
        {PcKey::F5, {.shift = true}, {0x2A, 0x3F, 0xBF, 0xAA}},
        {PcKey::D, {.ctrl = true}, {0x1D, 0x20, 0xA0, 0x9D}},
        {PcKey::F1, {.alt = true}, {0x38, 0x3B, 0xBB, 0xB8}},
        {PcKey::Digit7, {.altGr = true}, {0xE0, 0x38, 0x08, 0x88, 0xE0, 0xB8}},
        {PcKey::Digit7, {.shift = true, .altGr = true}, {0xE0, 0x38, 0x2A, 0x08, 0x88, 0xAA, 0xE0, 0xB8}},
        {PcKey::Up, {}, {0xE0, 0x48, 0xE0, 0xC8}},
        {PcKey::KeypadEnter, {}, {0xE0, 0x1C, 0xE0, 0x9C}},
        {PcKey::KeypadDivide, {}, {0xE0, 0x35, 0xE0, 0xB5}},
        {PcKey::Keypad8, {}, {0x48, 0xC8}},
        {PcKey::RightCtrl, {}, {0xE0, 0x1D, 0xE0, 0x9D}},
        {PcKey::Delete, {.ctrl = true, .alt = true}, {0x1D, 0x38, 0xE0, 0x53, 0xE0, 0xD3, 0xB8, 0x9D}},
        {PcKey::PrintScreen, {}, {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
        {PcKey::Pause, {}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {PcKey::Pause, {.ctrl = true}, {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
        {PcKey::PrintScreen, {.shift = true}, {0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xAA}},
        {PcKey::PrintScreen, {.alt = true}, {0x38, 0x54, 0xD4, 0xB8}},
        {PcKey::Intl102, {}, {0x56, 0xD6}},
        {PcKey::F12, {}, {0x58, 0xD8}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(pc::keyName(c.key));
        Bytes out;
        pc::appendKeyStroke(c.key, c.modifiers, out);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(PcKeys, PrintableCharactersMapToUsKeys) {
    for (int c = 0x20; c < 0x7F; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(pc::keyForCharacter(char(c)).has_value());
    }
    auto at = pc::keyForCharacter('@');
    ASSERT_TRUE(at);
    EXPECT_EQ(at->key, PcKey::Digit2);
    EXPECT_TRUE(at->shift);
    auto q = pc::keyForCharacter('q');
    ASSERT_TRUE(q);
    EXPECT_EQ(q->key, PcKey::Q);
    EXPECT_FALSE(q->shift);
    EXPECT_FALSE(pc::keyForCharacter('\x01'));
    EXPECT_FALSE(pc::keyForCharacter(char(0xE6)));
}

TEST(PcKeys, TypeTextQueuesAllOrNothing) {
    pc::KeyboardController keyboard;
    // The first two characters can be typed; the unmappable one at the end must still keep them
    // out of the queue.
    EXPECT_FALSE(pc::typeText(keyboard, "ok\x01"));
    EXPECT_FALSE(keyboard.hasQueuedCode());
    EXPECT_TRUE(pc::typeText(keyboard, "Hi\n"));
    Bytes queued;
    while (keyboard.latchNext()) queued.push_back(keyboard.outputBuffer());
    // H needs Shift around it (2A 23 A3 AA), i is a plain stroke (17 97), and the newline becomes
    // Enter (1C 9C).
    EXPECT_EQ(queued, (Bytes{0x2A, 0x23, 0xA3, 0xAA, 0x17, 0x97, 0x1C, 0x9C}));
}

}  // namespace
