#pragma once
// The songs named on the command line, found as the player finds them (names with wildcards and
// the default extension, then the "@" list file, -R mixing the list), with what rendering needs
// besides: the host file behind each entry, a name to show, and a base name for output files.
// Unlike the player, a name that matches nothing, a list file that cannot be read, a list line
// too long for a name and a start order (-Onnn) beyond 127 are reported, and the list has no
// limit on the number of songs.

#include <cstdio>
#include <string>
#include <vector>

namespace render {

struct SongEntry {
    std::string dosPath;      // what Song::load opens
    std::string displayName;  // the host file, relative to the current directory when inside it
    std::string baseName;     // the host file's name without its extension
};

struct SongSelection {
    std::vector<SongEntry> songs;
    int startOrder = 0;   // the -Onnn switch
    bool failed = false;  // a name, the list file or the start directory could not be used
};

// `arguments` is the command line without its long options, the program's name first, as the
// host gives it. Problems go to `errors`, one line each.
SongSelection selectSongs(const std::vector<std::string>& arguments, std::FILE* errors);

}  // namespace render
