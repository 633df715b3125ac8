#pragma once
// What building the song list left out (names too long for a DOS name, files beyond the list's
// limit) and, when nothing was found, what was not found: said in a line each below the banner
// at start-up, and kept for the host to repeat on its standard error at the end.

#include "player/command_line.h"

namespace player {

// Writes the lines at the console cursor. False when there was nothing to say.
bool tellListNotices(const ListReport& report, const SongList& list);

// The lines said so far, in order; null past the last.
const char* listNotice(int index);

}  // namespace player
