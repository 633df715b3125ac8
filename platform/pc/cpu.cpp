#include "platform/pc/cpu.h"

#include <cassert>

namespace pc {

namespace {
Machine* current = nullptr;
}

Machine& machine() {
    assert(current && "no machine installed");
    return *current;
}

bool hasMachine() { return current != nullptr; }

MachineScope::MachineScope(Machine& m) : previous_(current) { current = &m; }
MachineScope::~MachineScope() { current = previous_; }

}  // namespace pc
