/*
 * Sorts a command line into long options, which fill a ToolOptions, and the remaining arguments,
 * which are kept in order for the later reading of switches and songs. Values are checked one by
 * one as they come; whether the options fit together is checked after the loop, since they may
 * stand in any order. The first problem ends the parse with a message in `error`. The fade length
 * is worked out separately from the parsed limits.
 */
#include "player/render/tool_options.h"

#include "player/render/song_render.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// A decimal number of 1 to 9 digits within [low, high].
bool parseNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    // Nine digits give at most 999,999,999, so the sum below cannot overflow. Signs and spaces are
    // refused, leading zeros are accepted, and `value` may have been changed even when the result
    // is false.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return value >= low && value <= high;
}

bool parseRate(const std::string& text, uint32_t& rateHz) {
    if (text == "native") {
        rateHz = NativeRate;
        return true;
    }
    // The exact comparison comes first, so stoul cannot throw here.
    if (text == "44100" || text == "48000") {
        rateHz = uint32_t(std::stoul(text));
        return true;
    }
    return false;
}

}  // namespace

// A fade is never longer than the cut song: 30 s asked for with a 10 s limit gives 10 s. Without a
// request, a 12 s limit gives 3 s. An explicit 0 is a set optional and means no fade, not the
// default.
uint64_t fadeSamples(const ToolOptions& options) {
    const uint64_t cut = samplesInSeconds(options.maxSeconds);
    if (options.fadeSeconds) return std::min(samplesInSeconds(*options.fadeSeconds), cut);
    return std::min(samplesInSeconds(DefaultFadeSeconds), cut / 4);
}

// The second character is read only after a '-', so an empty argument is fine. A bare "--" counts
// as a long option and is then refused as unknown.
bool isLongOption(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

bool hasLongOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isLongOption(argv[i])) return true;
    return false;
}

bool parseToolOptions(int argc, char** argv, ToolOptions& options, std::string& error) {
    // Results of an earlier parse are wiped first. After a failure `options` holds whatever was
    // read up to the bad argument.
    options = {};
    options.arguments.emplace_back(argc > 0 ? argv[0] : "quiro");
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!isLongOption(argv[i])) {
            options.arguments.push_back(argument);
            continue;
        }
        // Only the first '=' splits, so --render=a=b.wav has the value "a=b.wav". Without one,
        // substr takes the whole argument as the name.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
        uint64_t number = 0;
        // The test is for the '=' and not for a value, so "--help=" is refused as well.
        if ((name == "--help" || name == "--version" || name == "--info") && hasValue) {
            error = name + " takes no value";
            return false;
        }
        if (name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--info") {
            options.info = true;
        } else if (name == "--render") {
            if (value.empty()) {
                error = "--render needs the name of the output: --render=FILE";
                return false;
            }
            options.renderTarget = value;
        } else if (name == "--start-order") {
            // The limits are written out in the messages, so a changed constant needs its message
            // changed too. They also keep the casts to int in range.
            if (!parseNumber(value, 0, MostStartOrder, number)) {
                error = "--start-order takes an order number from 0 to 127: " + argument;
                return false;
            }
            options.startOrder = int(number);
        } else if (name == "--max-seconds") {
            if (!parseNumber(value, 1, MostMaxSeconds, number)) {
                error = "--max-seconds takes a number of seconds from 1 to 86400: " + argument;
                return false;
            }
            options.maxSeconds = number;
        } else if (name == "--fade-seconds") {
            if (!parseNumber(value, 0, MostFadeSeconds, number)) {
                error = "--fade-seconds takes a number of seconds from 0 to 60: " + argument;
                return false;
            }
            options.fadeSeconds = number;
        } else if (name == "--jobs") {
            if (!parseNumber(value, 1, MostJobs, number)) {
                error = "--jobs takes a number of songs at once from 1 to 256: " + argument;
                return false;
            }
            options.jobs = int(number);
        } else if (name == "--rate") {
            if (!parseRate(value, options.rateHz)) {
                error = "--rate takes 44100, 48000 or native: " + argument;
                return false;
            }
            // Records that the option was present, which `rateHz` cannot tell when the rate asked
            // for equals the default.
            options.rateGiven = true;
        } else {
            error = "unknown option " + argument + " (quiro --help lists the options)";
            return false;
        }
    }
    // Help and version skip the checks on combinations, but a bad option anywhere on the line has
    // already failed above.
    if (options.help || options.version) return true;
    if (options.info && options.renderTarget) {
        error = "--info and --render go one at a time";
        return false;
    }
    if (!options.info && !options.renderTarget) {
        error = "--start-order, --max-seconds, --jobs, --rate and --fade-seconds go with --render or --info";
        return false;
    }
    // Exactly one of --info and --render is set by now, so no target means --info, which has no
    // use for a rate or a fade.
    if (options.rateGiven && !options.renderTarget) {
        error = "--rate goes with --render";
        return false;
    }
    if (options.fadeSeconds && !options.renderTarget) {
        error = "--fade-seconds goes with --render";
        return false;
    }
    return true;
}

}  // namespace render
