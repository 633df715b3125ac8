// Run-length packing of patterns: runs of 1 to 16 empty entries become one byte 0xF0..0xFF,
// every other entry is copied with the width of its track.

#include "engine/song/pattern.h"

#include <cstring>

namespace {

// Empty when packing: all three bytes 0 in a melodic song; the first two bytes 0 in a percussive
// song, whatever the width of the track.
bool isEmptyEntry(bool percussive, const uint8_t* entry, int width) {
    if (percussive) return entry[0] == 0 && entry[1] == 0;
    return entry[0] == 0 && entry[1] == 0 && (width < 3 || entry[2] == 0);
}

}  // namespace

size_t packPatternBytes(bool percussive, const uint8_t* unpacked, uint8_t* out) {
    const int tracks = tracksPerLine(percussive);
    const int entries = patternEntries(percussive);
    size_t in = 0;
    size_t size = 0;
    int run = 0;
    for (int e = 0; e < entries; ++e) {
        const int width = entryWidth(percussive, e % tracks);
        const uint8_t* entry = unpacked + in;
        in += static_cast<size_t>(width);
        if (isEmptyEntry(percussive, entry, width)) {
            if (++run == MaxRun) {
                out[size++] = RunByte | (MaxRun - 1);
                run = 0;
            }
            continue;
        }
        if (run > 0) {
            out[size++] = static_cast<uint8_t>(RunByte | (run - 1));
            run = 0;
        }
        // Output never runs ahead of input, so packing a block onto itself is safe.
        std::memmove(out + size, entry, static_cast<size_t>(width));
        size += static_cast<size_t>(width);
    }
    if (run > 0) out[size++] = static_cast<uint8_t>(RunByte | (run - 1));
    return size;
}

bool unpackPatternBytes(bool percussive, const uint8_t* packed, size_t size, uint8_t* out) {
    const int tracks = tracksPerLine(percussive);
    const int entries = patternEntries(percussive);
    std::memset(out, 0, patternBytes(percussive));
    size_t in = 0;
    size_t written = 0;
    int e = 0;
    while (e < entries) {
        if (in >= size) return false;
        const uint8_t b = packed[in];
        if (b >= RunByte) {
            ++in;
            // The output is already zero: a run only moves on, stopping at the pattern's end.
            for (int n = (b & 0x0F) + 1; n > 0 && e < entries; --n, ++e) {
                written += static_cast<size_t>(entryWidth(percussive, e % tracks));
            }
            continue;
        }
        const size_t width = static_cast<size_t>(entryWidth(percussive, e % tracks));
        if (size - in < width) return false;
        std::memcpy(out + written, packed + in, width);
        in += width;
        written += width;
        ++e;
    }
    return true;
}

size_t packedPatternExtent(bool percussive, const uint8_t* packed, size_t size) {
    const int tracks = tracksPerLine(percussive);
    const int entries = patternEntries(percussive);
    size_t in = 0;
    int e = 0;
    while (e < entries) {
        if (in >= size) return 0;
        const uint8_t b = packed[in];
        if (b >= RunByte) {
            ++in;
            e += (b & 0x0F) + 1;
            continue;
        }
        const size_t width = static_cast<size_t>(entryWidth(percussive, e % tracks));
        if (size - in < width) return 0;
        in += width;
        ++e;
    }
    return in;
}
