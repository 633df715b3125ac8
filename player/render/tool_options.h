#pragma once
// The long options of quiro, taken out of the command line before the DOS-style switches and
// song names are read, so that what is left means what it always means:
//
//   --render=FILE     render the songs to FILE (its extension picks the format)
//   --info            describe the songs
//   --start-order=N   0..127
//   --max-seconds=N   1..86400, default 600
//   --fade-seconds=N  0..60: how long a song cut at --max-seconds fades out
//   --rate=R          44100, 48000 or native
//   --jobs=N          1..256 songs at once, default one for each processor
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
// A cut fades out over its last 5 s, or the last quarter of a cut shorter than 20 s.
inline constexpr uint64_t DefaultFadeSeconds = 5;
inline constexpr uint64_t MostFadeSeconds = 60;
inline constexpr int MostJobs = 256;

struct ToolOptions {
    bool help = false;
    bool version = false;
    bool info = false;
    std::optional<std::string> renderTarget;
    std::optional<int> startOrder;
    uint64_t maxSeconds = DefaultMaxSeconds;
    std::optional<uint64_t> fadeSeconds;
    int jobs = 0;  // 0: one for each processor
    uint32_t rateHz = DefaultRateHz;  // NativeRate for --rate=native
    bool rateGiven = false;
    // The rest of the command line, the program's name first, in its order.
    std::vector<std::string> arguments;
};

bool isLongOption(const char* argument);
bool hasLongOption(int argc, char** argv);

// The length of the fade at the end of a song cut after `options.maxSeconds`, in samples.
uint64_t fadeSamples(const ToolOptions& options);

// False with `error` for an unknown option, a value that does not fit, or options that do not
// go together.
bool parseToolOptions(int argc, char** argv, ToolOptions& options, std::string& error);

}  // namespace render
