/*
 * Turns a song's stored name bytes into Unicode or UTF-8 text and render figures into short
 * readable strings. Names are trimmed first, then mapped byte by byte through code page 865; the
 * UTF-8 form is built from the Unicode one, so both agree. The title functions fall back to the
 * file's base name when trimming leaves nothing. The functions keep no state between calls.
 */
#include "player/render/song_text.h"

#include "engine/song/song.h"
#include "player/render/song_render.h"
#include "platform/host/terminal/code_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace render {

namespace {

using host::terminal::CodePage;

// The read is bounded by SongNameLength because a name that fills its field has no terminating
// zero. A name of spaces alone gives 0, which the title functions treat as no name.
size_t nameLength(const char* name) {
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

std::string songTitleUtf8(const char* name, const std::string& baseName) {
    const std::string title = songNameUtf8(name);
    return title.empty() ? baseName : title;
}

std::u32string songTitleUnicode(const char* name, const std::string& baseName) {
    const std::u32string title = songNameUnicode(name);
    return title.empty() ? unicodeFromUtf8(baseName) : title;
}

std::u32string unicodeFromUtf8(const std::string& text) {
    constexpr char32_t Replacement = 0xFFFD;
    std::u32string result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool wellFormed = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; wellFormed && k < length; ++k) {
            const auto next = uint8_t(text[i + size_t(k)]);
            wellFormed = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xE9.
            c = c << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond the last character are not characters.
        static constexpr char32_t Lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
        wellFormed = wellFormed && c >= Lowest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        result += wellFormed ? c : Replacement;
        // After a bad sequence only its first byte is skipped, so E2 41 gives U+FFFD and then "A".
        i += wellFormed ? size_t(length) : 1;
    }
    return result;
}

std::string formatDuration(uint64_t samples, double rateHz) {
    // Rounding to whole milliseconds before splitting lets the carry reach every field: 59.9996 s
    // becomes 1:00.000. rateHz must not be zero.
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

std::string formatSeconds(uint64_t samples) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(samples) / NativeRateHz);
    // Two decimals are always printed, so the zero stripping stops at the point at the latest:
    // "10.00" becomes "10." and then "10".
    std::string seconds = text;
    while (seconds.back() == '0') seconds.pop_back();
    if (seconds.back() == '.') seconds.pop_back();
    return seconds + " s";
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
