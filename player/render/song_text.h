#pragma once
// Song texts (code page 865 bytes) as the host shows them, and the numbers of a render as a
// person reads them.

#include <cstdint>
#include <string>

namespace render {

// The song name without the spaces and zeros that pad its 32 bytes.
std::string songNameUtf8(const char* name);
std::u32string songNameUnicode(const char* name);

// "1:23.456", or "1:02:03.456" from an hour on, for a count of samples at the chip's rate (or at
// `rateHz`).
std::string formatDuration(uint64_t samples, double rateHz);
// "950 bytes", "12.3 KB", "4.5 MB" (powers of 1000).
std::string formatSize(uint64_t bytes);

}  // namespace render
