#pragma once
// --info: for each selected song, one line per field (file, format and version, name, mode,
// tracks, tempo, CI speed, patterns, orders and lastOrder, instruments of each kind, text
// length) and the duration of one pass as the engine plays it, found by playing the song
// silently and offline until the engine's automatic stop at its end.

#include "engine/song/song.h"
#include "player/render/song_render.h"
#include "player/render/song_selection.h"
#include "player/render/tool_options.h"
#include "player/render/tool_output.h"

#include <cstdio>
#include <string>

namespace render {

// The lines of one song; `result` is its silent render, `maxSeconds` the limit it ran under.
void printSongInfo(std::FILE* out, const SongEntry& entry, const Song& song, const RenderResult& result,
                   uint64_t maxSeconds);

// Exit code: 0 when every song could be described and has something to play, 1 otherwise.
int describeSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output);

}  // namespace render
