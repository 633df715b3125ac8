#pragma once
// Register logs, format version 2: a text file of bus writes with their exact chip clocks.
//
//   # comment            a comment line; blank lines are ignored as well
//   a RR                 address port write of RR (hex) at the current time
//   d VV                 data port write of VV (hex) at the current time
//   c N                  advance the current time by N chip clocks (decimal)
//   s N                  advance by N samples (72 N clocks)
//   w RR VV              a RR, c 24, d VV, c 84: a safely spaced write (108 clocks)
//
// Time starts at 0 at power-on. The log covers end time / 72 (rounded down) samples. A log that
// runs past MaxLogClocks (24 hours of chip time) is refused, so that its clocks, and the machine
// ticks and sample counts made of them, stay far from overflowing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace opl2 {

class Chip;

inline constexpr uint64_t MaxLogClocks = 24ull * 3600 * 3'579'545;

struct BusWrite {
    uint64_t clock = 0;
    bool data = false;  // false: address port, true: data port
    uint8_t value = 0;
};

struct RegisterLog {
    std::vector<BusWrite> writes;  // in clock order
    uint64_t endClock = 0;
    uint64_t sampleCount() const { return endClock / 72; }
};

struct RegisterLogResult {
    bool ok = false;
    RegisterLog log;
    int errorLine = 0;      // 1-based line of the first malformed command
    std::string error;      // what is wrong with it
};

RegisterLogResult parseRegisterLog(std::string_view text);

// Plays the log into a fresh chip state (the chip is reset first), generating every sample the
// log covers into `out` (resized to sampleCount()).
void renderRegisterLog(const RegisterLog& log, Chip& chip, std::vector<int16_t>& out);
// The same, handing the samples to `sink` a block at a time (at most BlockSamples each), so that
// a long log needs no more memory than a short one.
inline constexpr size_t BlockSamples = 4096;
void renderRegisterLog(const RegisterLog& log, Chip& chip,
                       const std::function<void(const int16_t* samples, size_t count)>& sink);

}  // namespace opl2
