#pragma once
// Why a song did not load, in the words of a message line.

#include "engine/song/song.h"

namespace render {

inline const char* loadProblem(ErrorCode error) {
    switch (error) {
    case ErrorCode::Corrupt: return "cannot load it: not a song file, or damaged";
    case ErrorCode::NotFound: return "cannot load it: the file cannot be opened";
    case ErrorCode::OutOfMemory: return "cannot load it: not enough memory";
    default: return "cannot load it";
    }
}

}  // namespace render
