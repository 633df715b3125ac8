#pragma once
// Plays a song file on an offline PC, as the player plays it when it has more than one song:
// loaded into its own storage, started at order 0 with the chip initialised, stopped by the
// engine once the song has ended. The samples come at the chip's rate (3,579,545 / 72 Hz).

#include "engine/song/song.h"

#include <cstddef>
#include <cstdint>
#include <functional>

using RenderSink = std::function<void(const int16_t* samples, size_t count)>;

struct SongRender {
    ErrorCode loadError = ErrorCode::None;  // the song was not played unless None
    bool ended = false;    // the song stopped by itself within the limit
    uint64_t samples = 0;  // rendered from the start until it stopped (or the limit)
};

// Renders at most `maxSamples` samples, handing them to `sink` a block at a time.
SongRender renderSongFile(const char* path, uint64_t maxSamples, const RenderSink& sink);

// The chip's sample rate, rounded down to whole samples per second.
inline constexpr int RenderRateHz = 3'579'545 / 72;
