#pragma once
// DOS wildcards on host names, case-insensitive: '*' stands for any run of characters, '?' for
// one character (or for none at the end of the name or just before a dot, as "SONG?.QSG" finds
// SONG.QSG in DOS). A pattern ending in ".*" also finds names without an extension ("*.*" finds
// everything, "README.*" finds README).

#include <string_view>

namespace dos {

bool matchesWildcard(std::string_view pattern, std::string_view name);
bool hasWildcards(std::string_view pattern);

}  // namespace dos
