#pragma once
// --render=FILE: every selected song rendered offline to its own file, with a progress bar and
// a summary line per file. FILE names the output of a single song; with several songs it is a
// directory (WAV files named after the songs) or holds "%s", replaced by each song's base name.
// A song that cannot be loaded or written is reported and skipped; the others still render.
// Several songs render at once, one in each of --jobs processes (see batch.h).

#include "player/render/song_render.h"
#include "player/render/song_selection.h"
#include "player/render/tool_options.h"
#include "player/render/tool_output.h"

#include <string>

namespace render {

// The output file of a song with base name `baseName`: FILE with "%s" replaced, or the base name
// with ".wav" in the directory FILE, or FILE itself.
std::string outputPathFor(const std::string& target, const std::string& baseName, bool targetIsDirectory);

// Why the song cannot start at `startOrder` (an order beyond the end of its list, which the
// engine would quietly take as order 0); empty when it can.
std::string startOrderProblem(const SongRender& session, int startOrder);

// How much work a pass of the song is likely to be, compared with other songs: its orders at
// its tempo and CI speed (0 when it does not load).
double expectedWork(const SongEntry& entry, int startOrder);

// How many songs go at once: --jobs, else one for each processor.
int batchJobs(const ToolOptions& options);

// Exit code: 0 when every song rendered, 1 when any failed (or none was found).
int renderSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output);

}  // namespace render
