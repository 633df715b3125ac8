// HSC files of any content, imported into own and into attached storage.

#include "engine/song/fuzz/fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = songfuzz::inputFile(data, size, ".HSC");
    // Counts whole patterns after the 1587 bytes before them; shorter input must not reach the
    // subtraction, which would wrap. 3991 bytes give 2 patterns, the last 100 bytes being dropped.
    const size_t blocks = size >= 1587 ? (size - 1587) / 1152 : 0;
    for (bool allocate : {true, false}) {
        Song song;
        if (!allocate) songfuzz::attachStorage(song);
        songfuzz::check(song.load(path, HscMode::ByName, allocate));
        songfuzz::checkLoadedSong(song);
        songfuzz::check(song.patternCount == std::min<size_t>(blocks, MaxPatterns));
        songfuzz::check(song.instrumentCounts[0] == 128);
        // The cast lets a lastOrder of -1 or 0xFF wrap to 0, so the whole list is checked.
        for (size_t o = static_cast<uint8_t>(song.lastOrder + 1); o < OrderListSize; ++o) {
            songfuzz::check(song.orders[o] == OrderEnd);
        }
        song.releaseStorage();
    }
    return 0;
}
