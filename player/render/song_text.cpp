/*
 * Turns the raw bytes of a song name into Unicode text, and sample and byte counts into short
 * readable strings. The UTF-8 name is built from the UTF-32 one, so both share the same trimming
 * and the same code page. Nothing is kept between calls.
 */
#include "player/render/song_text.h"

#include "engine/song/song.h"
#include "platform/host/terminal/code_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace render {

namespace {

using host::terminal::CodePage;

size_t nameLength(const char* name) {
    // A name that fills its field has no closing zero, so the scan stops at SongNameLength. A name
    // of spaces alone ends up with length 0.
    size_t length = strnlen(name, SongNameLength);
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == 0)) --length;
    return length;
}

}  // namespace

std::u32string songNameUnicode(const char* name) {
    std::u32string text;
    const size_t length = nameLength(name);
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (size_t i = 0; i < length; ++i) text += host::terminal::glyphOf(CodePage::Cp865, uint8_t(name[i]));
    return text;
}

std::string songNameUtf8(const char* name) {
    std::string text;
    for (char32_t c : songNameUnicode(name)) host::terminal::appendUtf8(text, c);
    return text;
}

std::string formatDuration(uint64_t samples, double rateHz) {
    // Rounding comes before the split so that a carry reaches every part: 59.9996 s becomes 60000
    // ms and prints as "1:00.000".
    const auto ms = uint64_t(std::llround(double(samples) * 1000.0 / rateHz));
    const uint64_t seconds = ms / 1000;
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof(text), "%llu:%02llu:%02llu.%03llu", (unsigned long long)(seconds / 3600),
                      (unsigned long long)(seconds / 60 % 60), (unsigned long long)(seconds % 60),
                      (unsigned long long)(ms % 1000));
    else
        std::snprintf(text, sizeof(text), "%llu:%02llu.%03llu", (unsigned long long)(seconds / 60),
                      (unsigned long long)(seconds % 60), (unsigned long long)(ms % 1000));
    return text;
}

std::string formatSize(uint64_t bytes) {
    char text[32];
    if (bytes < 1000)
        std::snprintf(text, sizeof(text), "%llu bytes", (unsigned long long)bytes);
    else if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof(text), "%.1f KB", double(bytes) / 1e3);
    else
        std::snprintf(text, sizeof(text), "%.1f MB", double(bytes) / 1e6);
    return text;
}

}  // namespace render
