#pragma once
// DOS find first / find next: the entries of one directory whose names match a pattern with
// the wildcards '*' and '?' (case-insensitive, see wildcard.h), filtered by an attribute mask
// as DOS does it: ordinary files (read-only and archive ones too) are always found; hidden,
// system and directory entries only when their bit is in the mask. Host names that begin with
// a dot count as hidden; anything that is neither a file nor a directory (devices, pipes,
// sockets) counts as a system entry. Entries come in the order of their names.
//
// The search state is the caller's (the DTA of DOS): several searches can run side by side.
// Every call is a wait point of the running program.

#include "platform/dos/error_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

namespace attribute {
inline constexpr uint8_t ReadOnly = 0x01;
inline constexpr uint8_t Hidden = 0x02;
inline constexpr uint8_t System = 0x04;
inline constexpr uint8_t VolumeLabel = 0x08;
inline constexpr uint8_t Directory = 0x10;
inline constexpr uint8_t Archive = 0x20;
}  // namespace attribute

// One entry found, as the DTA holds it.
struct FoundEntry {
    char name[256] = {};      // as DOS shows it: the host's name in capitals
    char hostName[256] = {};  // the host's name as it is
    uint8_t attributes = 0;
    uint64_t size = 0;        // bytes; 0 for directories
    uint16_t date = 0;        // DOS packed: (year - 1980) << 9 | month << 5 | day
    uint16_t time = 0;        // DOS packed: hour << 11 | minute << 5 | second / 2
};

struct FindState {
    FoundEntry found;

    // The search itself; filled by findFirst.
    std::string directory;            // host path of the directory searched
    std::vector<std::string> names;   // its matching entries, in order
    size_t next = 0;
    uint8_t attributeMask = 0;
};

// The pattern is a DOS path whose last part may hold wildcards ("MUSIC\*.QSG", "C:\*.*").
// No match: NoMoreFiles, or FileNotFound for a name without wildcards; PathNotFound when the
// directory part names no directory; AccessDenied when the directory cannot be read.
ErrorCode findFirst(const char* pattern, uint8_t attributeMask, FindState& state);
// NoMoreFiles after the last entry.
ErrorCode findNext(FindState& state);

}  // namespace dos
