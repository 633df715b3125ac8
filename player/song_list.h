#pragma once
// Building the song list: names and wildcards with the default extension, searched on disk,
// and the mixing of the list (-R). Nothing here draws or ends the program, so that other
// front ends of the player can build a list the same way.

#include "player/player_state.h"

#include <cstddef>
#include <cstdint>

namespace player {

enum class ListResult : uint8_t {
    Ok,
    OutOfMemory,  // an entry could not be allocated
    NameTooLong,  // a name does not fit the name buffer (with its default extension)
};

// Appends ".QSG" when the name has no "." without another "." directly before or after it (so
// the ".." of a parent directory does not count), then turns a-z into capitals. `name` is a
// zero-terminated text in a buffer of `size` bytes; false (the name unchanged) when the
// extension does not fit.
bool applyDefaultExtension(char* name, size_t size);
// Length of the directory part: up to and including the last backslash, slash or colon; 0
// when there is none.
size_t directoryPartLength(const char* name);

// Adds every ordinary file that matches `name` (wildcards allowed) while the list has room:
// the directory part of the name, upper-cased, followed by the name found on disk; the files
// found once it is full are counted in `leftOut`. No match adds nothing.
ListResult addSongs(SongList& list, const char* name);
// Frees every entry; the list is empty afterwards, and nothing is counted as left out.
void freeSongList(SongList& list);

// The pseudo-random generator of the mixing: 0..32767.
void seedRandom(uint32_t seed);
int nextRandom();
// r * n / 32768 in 32-bit arithmetic, so 0..n - 1.
int randomBelow(int n);
// Swaps each entry i (from the first) with entry randomBelow(count), seeded from the time of
// day, or from `seed`.
void mixSongList(SongList& list);
void mixSongList(SongList& list, uint32_t seed);

// The full path of an entry: the entry itself when it has a drive, the drive of the start
// directory and the entry when it starts at a root, else the start directory and the entry.
// False when it does not fit `size` bytes.
bool fullSongPath(const char* startDirectory, const char* entry, char* path, size_t size);

}  // namespace player
