#pragma once
// Shared parts of the song fuzz targets: the input as a file, attached storage like the
// tracker's, and the checks that every loaded song must pass.

#include "engine/song/song.h"
#include "platform/dos/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace songfuzz {

// The input written to a scratch file of this process, returned as a DOS path (drive C: is the
// host's root).
inline const char* inputFile(const uint8_t* data, size_t size, const char* extension) {
    static std::string path;
    static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removedAtExit;
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/song-fuzz-" + std::to_string(getpid()) + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path.c_str();
}

inline void attachStorage(Song& song) {
    SongFields fields;
    song.copyFieldsTo(fields);
    for (int k = 0; k < InstrumentKindCount; ++k) {
        fields.instruments[static_cast<size_t>(k)] =
            dos::farAllocate(AttachedInstruments * instrumentRecordSize(static_cast<InstrumentKind>(k)));
    }
    for (PatternSlot& slot : fields.patterns) slot.data = static_cast<uint8_t*>(dos::farAllocate(MaxPatternBytes));
    song.copyFieldsFrom(fields);
}

inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

// What the playback engine relies on in a loaded song: at most 64 patterns, each slot holding a
// whole pattern within its size, an order list whose length matches lastOrder.
inline void checkLoadedSong(const Song& song) {
    check(song.patternCount <= MaxPatterns);
    const bool percussive = isPercussive(song.songMode);
    for (int p = 0; p < song.patternCount; ++p) {
        const PatternSlot& slot = song.patterns[static_cast<size_t>(p)];
        check(slot.data != nullptr);
        check(slot.packedSize <= MaxPatternBytes);
        check(packedPatternExtent(percussive, slot.data, slot.packedSize) != 0);
        Pattern unpacked;
        check(song.unpackPattern(p, unpacked.bytes));
    }
    check(computeLastOrder(song.orders) == song.lastOrder);
    check(song.ciSpeed >= 1 && song.ciSpeed <= 16);
}

}  // namespace songfuzz
