/*
 * Keeps the pointer to the current machine; scopes nest, each restoring the previous one on exit.
 */
#include "platform/pc/cpu.h"

namespace pc {

namespace detail {
Machine* currentMachine = nullptr;
}

MachineScope::MachineScope(Machine& m) : previous_(detail::currentMachine) { detail::currentMachine = &m; }
MachineScope::~MachineScope() { detail::currentMachine = previous_; }

}  // namespace pc
