/*
 * Sends program output to one shared, replaceable sink, or to the host's descriptor while no sink
 * is set. Plain text and formatted output both pass through the sized writeStandardOutput, which
 * reports a short count as failure.
 */
#include "platform/dos/standard_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {
OutputSink sink;
}

size_t writeHostStandardOutput(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        // A signal interrupted the call before any byte was written, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

void setStandardOutputSink(OutputSink newSink) { sink = std::move(newSink); }

bool writeStandardOutput(const char* data, size_t size) {
    if (size == 0) return true;
    size_t done = sink ? sink(data, size) : writeHostStandardOutput(data, size);
    return done == size;
}

bool writeStandardOutput(const char* text) { return writeStandardOutput(text, std::strlen(text)); }

int printStandardOutput(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`; a second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return -1;
    }
    bool written;
    // The length leaves out the terminating zero: 511 characters still fit, 512 take the heap path
    // with 513 bytes.
    if (size_t(length) < sizeof small) {
        written = writeStandardOutput(small, size_t(length));
    } else {
        std::vector<char> large(size_t(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        written = writeStandardOutput(large.data(), size_t(length));
    }
    va_end(again);
    return written ? length : -1;
}

}  // namespace dos
