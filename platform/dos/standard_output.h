#pragma once
// The program's standard output (DOS handle 1): what it prints with printf-like calls before
// and after its full-screen work. By default the bytes go to the host's standard output; the
// terminal front end routes them to the terminal's normal screen instead.

#include <cstddef>
#include <functional>

namespace dos {

// Writes `size` bytes and returns how many were taken.
using OutputSink = std::function<size_t(const char* data, size_t size)>;

// Replaces where standard output goes; an empty sink restores the host's standard output.
void setStandardOutputSink(OutputSink sink);

// False when not everything could be written.
bool writeStandardOutput(const char* data, size_t size);
bool writeStandardOutput(const char* text);
// printf-like; returns the number of characters written, or -1.
int printStandardOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host's standard output itself (the default sink).
size_t writeHostStandardOutput(const char* data, size_t size);

}  // namespace dos
