// Native song files of any content, loaded into own and into attached storage.

#include "engine/song/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = songfuzz::inputFile(data, size, ".QSG");
    for (bool allocate : {true, false}) {
        Song song;
        if (!allocate) songfuzz::attachStorage(song);
        const bool loaded = song.load(path, HscMode::ByName, allocate);
        const ErrorCode error = song.lastError();
        songfuzz::check(loaded == (error == ErrorCode::None));
        if (loaded || error == ErrorCode::NewerVersion) songfuzz::checkLoadedSong(song);
        song.releaseStorage();
    }
    return 0;
}
