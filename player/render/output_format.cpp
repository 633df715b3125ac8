/*
 * Maps a file name to an output format by looking up its last extension in a small table, and
 * tells the sound formats from the others.
 */
#include "player/render/output_format.h"

#include <cstring>
#include <strings.h>

namespace render {

namespace {

struct Extension {
    const char* text;
    OutputFormat format;
};

constexpr Extension Extensions[] = {
    {".wav", OutputFormat::Wav},
    {".flac", OutputFormat::Flac},
    {".ogg", OutputFormat::Ogg},
    {".oplog", OutputFormat::RegisterLog},
    {".vgm", OutputFormat::Vgm},
};

}  // namespace

bool formatFromName(const std::string& name, OutputFormat& format) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a directory: "out.wav/song" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    for (const Extension& extension : Extensions) {
        // The comparison runs from the last dot to the end, so "a.wav.ogg" is Ogg. Without a match
        // `format` stays untouched.
        if (::strcasecmp(name.c_str() + dot, extension.text) == 0) {
            format = extension.format;
            return true;
        }
    }
    return false;
}

bool isAudioFormat(OutputFormat format) {
    return format == OutputFormat::Wav || format == OutputFormat::Flac || format == OutputFormat::Ogg;
}

}  // namespace render
