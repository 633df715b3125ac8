#pragma once
// --render=FILE: every selected song rendered offline to its own file, with a progress bar and
// a summary line per file. FILE names the output of a single song; with several songs it is a
// directory (WAV files named after the songs) or holds "%s", replaced by each song's base name.
// A song that cannot be loaded or written is reported and skipped; the others still render.

#include "player/render/song_selection.h"
#include "player/render/tool_options.h"
#include "player/render/tool_output.h"

#include <string>

namespace render {

// The output file of a song with base name `baseName`: FILE with "%s" replaced, or the base name
// with ".wav" in the directory FILE, or FILE itself.
std::string outputPathFor(const std::string& target, const std::string& baseName, bool targetIsDirectory);

// Exit code: 0 when every song rendered, 1 when any failed (or none was found).
int renderSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output);

}  // namespace render
