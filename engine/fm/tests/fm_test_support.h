#pragma once
// A small emulated PC with the FM card for the driver's tests, and the register writes that
// reached the card, decoded from the port log (register number out, data out).

#include "engine/fm/fm_chip.h"

#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

struct RegisterWrite {
    int reg = 0;
    int value = 0;
    bool operator==(const RegisterWrite&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RegisterWrite& write) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X=%02X", write.reg, write.value);
    return out << text;
}

using Writes = std::vector<RegisterWrite>;

class FmTest : public ::testing::Test {
protected:
    explicit FmTest(bool withCard = true) : machine(pc::MachineConfig{.withOpl2 = withCard}), scope(machine) {
        machine.ports.setTrace([this](const pc::PortAccess& access) { log.push_back(access); });
    }

    // initialise (which must find the card), optionally percussion mode, then an empty log.
    void start(bool percussion = false) {
        ASSERT_TRUE(chip.initialise());
        if (percussion) chip.setPercussionMode(1);
        log.clear();
    }

    // The register writes in the log: each data output with the register number last output.
    Writes writes() const {
        Writes result;
        int index = -1;
        for (const pc::PortAccess& access : log) {
            if (!access.write) continue;
            if (access.port == 0x388) index = access.value;
            if (access.port == 0x389) result.push_back({index, access.value});
        }
        return result;
    }

    uint8_t chipRegister(int reg) { return machine.opl2()->registerValue(uint8_t(reg)); }

    pc::Machine machine;
    pc::MachineScope scope;
    std::vector<pc::PortAccess> log;
    FmChip chip;
};
