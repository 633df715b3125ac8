#pragma once
// The interrupt vector table: 256 entries, each a handler of C++ code. A handler is a plain
// function with a context pointer, so it can be read back, stored, compared and called later
// ("call the previous handler as an interrupt", which is how hooks chain).

#include <array>
#include <cstdint>

namespace pc {

struct InterruptHandler {
    void (*entry)(void* context) = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return entry != nullptr; }
    bool operator==(const InterruptHandler&) const = default;
    void operator()() const {
        if (entry) entry(context);
    }
};

class InterruptVectors {
public:
    InterruptHandler get(uint8_t vector) const { return table_[vector]; }
    void set(uint8_t vector, InterruptHandler handler) { table_[vector] = handler; }

private:
    std::array<InterruptHandler, 256> table_{};
};

}  // namespace pc
