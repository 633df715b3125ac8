#pragma once
// The long options of quiro, taken out of the command line before the DOS-style switches and
// song names are read, so that what is left means what it always means:
//
//   --render=FILE     render the songs to FILE (its extension picks the format)
//   --info            describe the songs
//   --start-order=N   0..127
//   --max-seconds=N   1..86400, default 600
//   --rate=R          44100, 48000 or native
//   --help, --version
//
// Every argument that starts with "--" is a long option; a DOS switch has a single "-" or "/".

#include "player/render/output_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

inline constexpr uint64_t DefaultMaxSeconds = 600;
inline constexpr uint64_t MostMaxSeconds = 86'400;
inline constexpr int MostStartOrder = 127;

struct ToolOptions {
    bool help = false;
    bool version = false;
    bool info = false;
    std::optional<std::string> renderTarget;
    std::optional<int> startOrder;
    uint64_t maxSeconds = DefaultMaxSeconds;
    uint32_t rateHz = DefaultRateHz;  // NativeRate for --rate=native
    bool rateGiven = false;
    // The rest of the command line, the program's name first, in its order.
    std::vector<std::string> arguments;
};

bool isLongOption(const char* argument);
bool hasLongOption(int argc, char** argv);

// False with `error` for an unknown option, a value that does not fit, or options that do not
// go together.
bool parseToolOptions(int argc, char** argv, ToolOptions& options, std::string& error);

}  // namespace render
