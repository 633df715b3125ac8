#pragma once
// Reading a song file through the DOS file services: whole pieces or nothing.

#include "platform/dos/files.h"

#include <cstddef>
#include <cstdint>

namespace songfile {

// True when all `count` bytes were read.
inline bool readExact(dos::Handle file, void* buffer, size_t count) {
    size_t done = 0;
    return dos::readFile(file, buffer, count, done) == dos::ErrorCode::None && done == count;
}

// Reads up to `count` bytes; returns how many arrived (0 after an error).
inline size_t readSome(dos::Handle file, void* buffer, size_t count) {
    size_t done = 0;
    if (dos::readFile(file, buffer, count, done) != dos::ErrorCode::None) return 0;
    return done;
}

// Moves `count` bytes on from the current position without reading them.
inline bool skipBytes(dos::Handle file, size_t count) {
    int64_t position = 0;
    return dos::seekFile(file, static_cast<int64_t>(count), dos::SeekOrigin::Current, position) ==
           dos::ErrorCode::None;
}

inline bool seekTo(dos::Handle file, int64_t offset) {
    int64_t position = 0;
    return dos::seekFile(file, offset, dos::SeekOrigin::Start, position) == dos::ErrorCode::None;
}

inline bool tell(dos::Handle file, int64_t& position) {
    return dos::tellFile(file, position) == dos::ErrorCode::None;
}

}  // namespace songfile
