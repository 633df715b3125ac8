/*
 * Finds the host's spelling of a name by trying it exactly first and scanning the directory only
 * when that fails.
 */
#include "platform/dos/host_names.h"

#include <dirent.h>
#include <sys/stat.h>

namespace dos::host {

// Only ASCII letters change, whatever the locale; the bytes of UTF-8 letters pass through and must
// match exactly.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::string joinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

Lookup findEntry(const std::string& directory, std::string_view name, std::string& entry) {
    struct stat info;
    // lstat doesn't follow links, so a dangling symbolic link still counts as an entry.
    if (::lstat(joinPath(directory, name).c_str(), &info) == 0) {
        entry.assign(name);
        return Lookup::Found;
    }
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return Lookup::Unlistable;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        std::string_view candidate(e->d_name);
        if (!sameNameIgnoringCase(candidate, name)) continue;
        // readdir promises no order, so the smallest match is kept: for "song.qsg", "SONG.QSG"
        // beats "Song.qsg".
        if (!found || candidate < std::string_view(entry)) entry.assign(candidate);
        found = true;
    }
    ::closedir(dir);
    return found ? Lookup::Found : Lookup::Missing;
}

}  // namespace dos::host
