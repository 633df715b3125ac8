#pragma once
// QUIRO's command line: switches (-E -F -Onnn -R -S[=cmd], also with "/" and in either case),
// the "@" list file and song names with wildcards.
//
// An argument whose first character is "-" or "/" is a switch; its second character is the
// letter. Only the first switch of a letter counts. The first argument that starts with "@"
// names the list file; others are ignored. Anything else is a song name.

#include "player/player_state.h"
#include "player/song_list.h"

namespace player {

// Index of the first switch argument with `letter` (lower case), or -1. The letter of every
// switch argument met is turned into lower case in place.
int findSwitch(int argc, char** argv, char letter);
// The start order of an -O argument: 3 to 5 characters, decimal digits after the letter; any
// other form, or a value above 127, gives 0.
uint16_t parseStartOrder(const char* argument);
// Every switch into `options`.
void readPlayerOptions(int argc, char** argv, PlayerOptions& options);
// Index of the first list file argument, or -1.
int findListFile(int argc, char** argv);

// What building the song list left out, for the player to tell.
struct ListReport {
    int tooLong = 0;  // names too long for a DOS name (arguments or list file lines)
    char firstTooLong[NameBufferSize] = {};  // the start of the first of them
    int missing = 0;  // names that match no file
    char firstMissing[NameBufferSize] = {};  // the first of them as searched: extension, capitals
};

// The song list of a command line: the song names in their order, then the lines of the list
// file, which may also hold wildcards. A list file that cannot be opened is ignored; a name too
// long for a DOS name is left out and the others are added. Only OutOfMemory fails. What was
// left out or not found goes into `report` when one is given.
ListResult buildSongList(int argc, char** argv, SongList& list, ListReport* report = nullptr);
// The names listed in a text file, one a line, added as buildSongList adds them. NameTooLong
// when a line was too long: that line is left out, the other lines are added all the same.
ListResult addListFile(const char* fileName, SongList& list, ListReport* report = nullptr);

}  // namespace player
