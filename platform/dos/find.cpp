/*
 * Searches a directory for names that match a DOS pattern. findFirst reads the whole directory at
 * once and leaves the matching names, sorted, in the caller's FindState; findNext goes on from
 * there, so it needs the state that findFirst filled. Attributes, size and time are read from the
 * host only when a name's turn comes, so an entry deleted in the meantime is skipped.
 */
#include "platform/dos/find.h"

#include "platform/dos/drive.h"
#include "platform/dos/host_names.h"
#include "platform/dos/service_point.h"
#include "platform/dos/wildcard.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace dos {

namespace {

// DOS packed date and time of a host time stamp, in local time; before 1980 reads as 1980.
void packTime(time_t stamp, uint16_t& date, uint16_t& time) {
    std::tm local{};
    if (!::localtime_r(&stamp, &local) || local.tm_year < 80) {
        date = uint16_t((1 << 5) | 1);
        time = 0;
        return;
    }
    // The year has seven bits counted from 1980, so years after 2107 read as 2107.
    int year = std::min(local.tm_year - 80, 127);
    date = uint16_t((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are stored in steps of two: 14:30:20 becomes 14, 30 and 10, packed as 0x73CA.
    time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Fills the entry for a host name; false when it has vanished or the mask leaves it out.
bool describe(const std::string& directory, const std::string& name, uint8_t mask, FoundEntry& entry) {
    struct stat info;
    if (::stat(host::joinPath(directory, name).c_str(), &info) != 0) return false;  // gone, or a broken link
    uint8_t attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= attribute::Directory;
    else if (S_ISREG(info.st_mode))
        attributes |= attribute::Archive;
    else
        attributes |= attribute::System;
    if (name[0] == '.' && name != "." && name != "..") attributes |= attribute::Hidden;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= attribute::ReadOnly;

    constexpr uint8_t Special = attribute::Hidden | attribute::System | attribute::Directory;
    // Hidden, system and directory entries appear only if the mask asks for them. Read-only and
    // archive do not keep an entry out.
    if ((attributes & Special & ~mask) != 0) return false;

    entry = FoundEntry{};
    for (size_t i = 0; i < name.size() && i + 1 < sizeof entry.name; ++i) {
        entry.name[i] = host::upperAscii(name[i]);
        entry.hostName[i] = name[i];
    }
    entry.attributes = attributes;
    entry.size = S_ISREG(info.st_mode) ? uint64_t(info.st_size) : 0;
    packTime(info.st_mtime, entry.date, entry.time);
    return true;
}

ErrorCode advance(FindState& state) {
    while (state.next < state.names.size()) {
        // The index moves on before the entry is examined, so a skipped name is not tried again.
        const std::string& name = state.names[state.next++];
        if (describe(state.directory, name, state.attributeMask, state.found)) return ErrorCode::None;
    }
    return ErrorCode::NoMoreFiles;
}

}  // namespace

ErrorCode findFirst(const char* pattern, uint8_t attributeMask, FindState& state) {
    servicePoint();
    state = FindState{};
    if (!pattern) return ErrorCode::PathNotFound;

    // Split into the directory part (up to the last separator, or the drive) and the name part.
    std::string text(pattern);
    // "C:\MUSIC\*.TXT" splits into "C:\MUSIC\" and "*.TXT", and "C:*.TXT" into "C:" and "*.TXT".
    // With neither separator nor drive the directory part stays empty, which resolves to the
    // current directory.
    size_t split = text.find_last_of("\\/");
    std::string directoryPart, namePart;
    if (split != std::string::npos) {
        directoryPart = text.substr(0, split + 1);
        namePart = text.substr(split + 1);
    } else if (text.size() >= 2 && text[1] == ':') {
        directoryPart = text.substr(0, 2);
        namePart = text.substr(2);
    } else {
        namePart = text;
    }
    if (hasWildcards(directoryPart)) return ErrorCode::PathNotFound;
    if (ErrorCode e = resolveHostPath(directoryPart.c_str(), PathUse::Directory, state.directory); e != ErrorCode::None)
        return e;
    // The first search tells a plain name that is missing (FileNotFound) from a wildcard without
    // matches (NoMoreFiles).
    const ErrorCode none = hasWildcards(namePart) ? ErrorCode::NoMoreFiles : ErrorCode::FileNotFound;
    if (namePart.empty() || namePart.size() > host::MaxNameLength) return none;

    DIR* dir = ::opendir(state.directory.c_str());
    if (!dir) return ErrorCode::AccessDenied;
    const bool root = state.directory == "/";
    while (const dirent* e = ::readdir(dir)) {
        std::string name(e->d_name);
        if (root && (name == "." || name == "..")) continue;  // the root has no parent entries
        if (matchesWildcard(namePart, name)) state.names.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir gives no particular order. Names are compared without regard to case, a shorter name
    // goes before a longer one that begins with it, and names that differ only in case fall back
    // to byte order, so the result is the same each time.
    std::sort(state.names.begin(), state.names.end(), [](const std::string& a, const std::string& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            char x = host::lowerAscii(a[i]), y = host::lowerAscii(b[i]);
            if (x != y) return x < y;
        }
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    state.attributeMask = attributeMask;
    ErrorCode result = advance(state);
    // advance knows only NoMoreFiles, which is exchanged here for the code that suits the pattern.
    return result == ErrorCode::NoMoreFiles ? none : result;
}

ErrorCode findNext(FindState& state) {
    servicePoint();
    return advance(state);
}

}  // namespace dos
