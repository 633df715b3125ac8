#pragma once
// Song texts (code page 865 bytes) as the host shows them, and the numbers of a render as a
// person reads them.

#include <cstdint>
#include <string>

namespace render {

// The song name without the spaces and zeros that pad its 32 bytes.
std::string songNameUtf8(const char* name);
std::u32string songNameUnicode(const char* name);
// The title a song's files carry: its name, or the base name of its file (UTF-8, as the host
// gives it) when it has none, as an HSC song never has.
std::string songTitleUtf8(const char* name, const std::string& baseName);
std::u32string songTitleUnicode(const char* name, const std::string& baseName);
// UTF-8 text as characters; a byte that does not belong to a well-formed sequence becomes U+FFFD.
std::u32string unicodeFromUtf8(const std::string& text);

// "1:23.456", or "1:02:03.456" from an hour on, for a count of samples at the chip's rate (or at
// `rateHz`).
std::string formatDuration(uint64_t samples, double rateHz);
// "5 s", "0.25 s": a count of samples at the chip's rate, to the hundredth of a second.
std::string formatSeconds(uint64_t samples);
// "950 bytes", "12.3 KB", "4.5 MB" (powers of 1000).
std::string formatSize(uint64_t bytes);

}  // namespace render
