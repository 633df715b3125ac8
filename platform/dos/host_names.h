#pragma once
// The host side of the drive: names in host directories. DOS programs upper-case their names
// while host files are often in lower case, so a name is looked up case-insensitively (an entry
// of exactly that name wins; otherwise the first in byte order that matches ignoring case).

#include <string>
#include <string_view>

namespace dos::host {

// Host limits of one name and of a whole path (without the terminating zero).
inline constexpr size_t MaxNameLength = 255;
inline constexpr size_t MaxPathLength = 4095;

enum class Lookup {
    Found,       // `entry` holds the host's name
    Missing,     // no entry of that name, in any case
    Unlistable,  // no exact entry, and the directory cannot be read to compare names
};

Lookup findEntry(const std::string& directory, std::string_view name, std::string& entry);

char upperAscii(char c);
char lowerAscii(char c);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// Host path of `name` inside `directory` ("/" + name for the root).
std::string joinPath(const std::string& directory, std::string_view name);

}  // namespace dos::host
