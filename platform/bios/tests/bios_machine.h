#pragma once
// A booted machine without an FM card, installed as the current one, with helpers to type
// and to read the keyboard buffer.

#include "platform/bios/boot.h"
#include "platform/bios/data_area.h"
#include "platform/bios/keyboard_buffer.h"
#include "platform/pc/cpu.h"
#include "platform/pc/pc_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace bios::testing {

using Keys = std::vector<KeyCode>;

// The keys as the BIOS stores them (scan code << 8 | character), "1E61 2004 ", for comparing
// with a readable message.
inline std::string hexKeys(const Keys& keys) {
    std::string s;
    for (KeyCode key : keys) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X ", key);
        s += text;
    }
    return s;
}

struct BootedMachine {
    BootedMachine() : scope(machine) { boot(machine); }

    // Queues scan codes and lets the machine take them (interrupt 9).
    void send(std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) machine.keyboard.queueScanCode(code);
        machine.deliverInterrupts();
    }
    void type(pc::PcKey key, pc::Modifiers modifiers = {}) {
        pc::typeKey(machine.keyboard, key, modifiers);
        machine.deliverInterrupts();
    }
    void press(pc::PcKey key) { sendKey(key, true); }
    void release(pc::PcKey key) { sendKey(key, false); }

    // Takes every key out of the buffer.
    Keys takeKeys() {
        Keys keys;
        while (auto key = nextKey(bda, true)) keys.push_back(*key);
        return keys;
    }

    uint8_t byte(uint16_t offset) const { return bda.byte(offset); }

    pc::Machine machine{pc::MachineConfig{.withOpl2 = false}};
    pc::MachineScope scope;
    DataArea bda{machine.memory};

private:
    void sendKey(pc::PcKey key, bool pressed) {
        std::vector<uint8_t> codes;
        pc::appendScanCodes(key, pressed, codes);
        for (uint8_t code : codes) machine.keyboard.queueScanCode(code);
        machine.deliverInterrupts();
    }
};

class BiosMachine : public ::testing::Test, public BootedMachine {};

}  // namespace bios::testing
