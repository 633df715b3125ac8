#pragma once
// What the running DOS program's CPU does, on the current machine: port input and output,
// interrupt vectors, real-mode memory, disabling interrupts and the wait points. The program and
// engine code call these as a DOS program calls inp(), outp(), getvect() and setvect().
//
// There is one current machine at a time (a test can install its own); MachineScope sets it.

#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/machine.h"

#include <cassert>
#include <cstdint>

namespace pc {

namespace detail {
extern Machine* currentMachine;
}

inline Machine& machine() {
    assert(detail::currentMachine && "no machine installed");
    return *detail::currentMachine;
}
inline bool hasMachine() { return detail::currentMachine != nullptr; }

class MachineScope {
public:
    explicit MachineScope(Machine& machine);
    ~MachineScope();
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

private:
    Machine* previous_;
};

inline uint8_t inp(uint16_t port) { return machine().ports.in(port); }
inline void outp(uint16_t port, uint8_t value) { machine().ports.out(port, value); }
// `count` reads of a port in a row, as a delay loop makes them; returns the last byte read.
inline uint8_t inpRepeated(uint16_t port, int count) { return machine().ports.inRepeated(port, count); }

inline InterruptHandler getVector(uint8_t vector) { return machine().vectors.get(vector); }
inline void setVector(uint8_t vector, InterruptHandler handler) { machine().vectors.set(vector, handler); }
// Calls a handler as the CPU would run it for an interrupt (how a hook chains to the previous).
inline void callHandler(InterruptHandler handler) { handler(); }

inline uint8_t peekByte(uint16_t segment, uint16_t offset) { return machine().memory.readByte(segment, offset); }
inline uint16_t peekWord(uint16_t segment, uint16_t offset) { return machine().memory.readWord(segment, offset); }
inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t v) { machine().memory.writeByte(segment, offset, v); }
inline void pokeWord(uint16_t segment, uint16_t offset, uint16_t v) { machine().memory.writeWord(segment, offset, v); }

// A wait point: where a real PC would take interrupts while the program waits.
inline void waitPoint(WaitReason reason = WaitReason::Poll, Ticks duration = 0) {
    machine().waitPoint(reason, duration);
}

// Interrupts disabled for the scope (CLI ... STI): no interrupt is delivered inside, even if a
// wait point is reached.
class InterruptsDisabled {
public:
    InterruptsDisabled() { ++machine().cpu.disableDepth; }
    ~InterruptsDisabled() { --machine().cpu.disableDepth; }
    InterruptsDisabled(const InterruptsDisabled&) = delete;
    InterruptsDisabled& operator=(const InterruptsDisabled&) = delete;
};

}  // namespace pc
