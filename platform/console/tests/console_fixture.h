#pragma once
// A machine of its own for each console test, with the console as a program finds it.

#include "platform/console/output.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

#include <string>

namespace console::testing {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        reset();
        for (int row = 0; row < 50; ++row)
            for (int column = 0; column < 80; ++column) machine.video.setCell(column, row, '.', 0x01);
    }
    ~ConsoleTest() override { reset(); }

    // The characters of a stretch of a row (positions from 1).
    std::string text(int left, int right, int row) const {
        std::string s;
        for (int column = left; column <= right; ++column) s += char(machine.video.character(column - 1, row - 1));
        return s;
    }
    uint8_t attribute(int column, int row) const { return machine.video.attribute(column - 1, row - 1); }

    // Puts a key into the BIOS keyboard buffer as the keyboard interrupt does.
    void typeKey(uint8_t ascii, uint8_t scan) {
        using namespace pc::bda;
        uint16_t start = pc::peekWord(Segment, KeyBufferStart), end = pc::peekWord(Segment, KeyBufferEnd);
        uint16_t tail = pc::peekWord(Segment, KeyBufferTail);
        pc::pokeWord(Segment, tail, uint16_t(scan << 8 | ascii));
        tail = uint16_t(tail + 2);
        if (tail >= end) tail = start;
        pc::pokeWord(Segment, KeyBufferTail, tail);
    }
    void setUpKeyBuffer(uint16_t start = pc::bda::KeyBuffer, uint16_t end = pc::bda::KeyBufferDefaultEnd) {
        using namespace pc::bda;
        pc::pokeWord(Segment, KeyBufferStart, start);
        pc::pokeWord(Segment, KeyBufferEnd, end);
        pc::pokeWord(Segment, KeyBufferHead, start);
        pc::pokeWord(Segment, KeyBufferTail, start);
    }

    pc::Machine machine;
    pc::MachineScope scope{machine};
};

}  // namespace console::testing
