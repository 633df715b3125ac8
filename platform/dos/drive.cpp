/*
 * Translates between DOS paths and host paths. Resolving picks a starting directory (root, home or
 * current), keeps it as a list of names, and applies the DOS path's components to that list one at
 * a time, looking each name up on the host. The list is joined into a host path for each lookup
 * and for the result. The other direction rewrites a host path with a drive and backslashes.
 */
#include "platform/dos/drive.h"

#include "platform/dos/host_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Starts with 256 bytes and doubles while getcwd reports ERANGE; the last attempt is made with
// 131072 bytes. A result that does not begin with '/' is refused, since splitting it would make it
// look as if it started at the root.
bool hostCurrentDirectory(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            path = buffer.data();
            return path.size() >= 1 && path[0] == '/';
        }
        if (errno != ERANGE || buffer.size() > 65536) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// Empty components vanish, so "//a/b/" gives "a" and "b", and "/" gives an empty list, which
// stands for the root.
std::vector<std::string> splitHostPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        size_t end = i;
        while (end < path.size() && path[end] != '/') ++end;
        if (end > i) parts.emplace_back(path, i, end - i);
        i = end;
    }
    return parts;
}

std::string hostPathOf(const std::vector<std::string>& parts) {
    if (parts.empty()) return "/";
    std::string path;
    for (const std::string& part : parts) {
        path += '/';
        path += part;
    }
    return path;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool isDirectory(const std::string& hostPath) {
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The host's home directory for a path that starts with "~" alone or "~" and a separator; null
// for any other path, and when the host names no home directory.
const char* homeDirectory(const char* path) {
    // "~bak" fails this test and stays an ordinary file name.
    if (path[0] != '~' || (path[1] != 0 && !isSeparator(path[1]))) return nullptr;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : nullptr;
}

}  // namespace

ErrorCode resolveHostPath(const char* dosPath, PathUse use, std::string& hostPath) {
    if (!dosPath) return ErrorCode::PathNotFound;
    const char* p = dosPath;
    if (p[0] != 0 && p[1] == ':') {
        if (host::upperAscii(p[0]) != 'C') return ErrorCode::InvalidDrive;
        p += 2;
    }
    if (std::strlen(p) > host::MaxPathLength) return ErrorCode::PathNotFound;

    std::vector<std::string> parts;
    // Tests dosPath rather than p, so "C:~" is not taken as home. When it matches, no drive was
    // skipped and p still points at the tilde.
    if (const char* home = homeDirectory(dosPath)) {
        // "~" and "~/..." start at the user's home directory, as the host's shell reads them.
        parts = splitHostPath(home);
        ++p;
    } else if (!isSeparator(*p)) {
        std::string current;
        if (!hostCurrentDirectory(current)) return ErrorCode::PathNotFound;
        parts = splitHostPath(current);
    }

    // The names of the DOS path ("A\\B" reads as "A\B"). The last one is the leaf, unless the
    // path ends in a separator: then it names a directory only.
    std::vector<std::string> names;
    for (const char* q = p; *q;) {
        while (isSeparator(*q)) ++q;
        const char* start = q;
        while (*q && !isSeparator(*q)) ++q;
        if (q > start) names.emplace_back(start, size_t(q - start));
    }
    const size_t length = std::strlen(p);
    // "A\B" has the leaf "B"; "A\" has none. Testing names first also guarantees that p is not
    // empty when its last character is read.
    const bool leafIsName = !names.empty() && !isSeparator(p[length - 1]);
    if (!leafIsName && use != PathUse::Directory) {
        // Nothing but a directory: no file can be named like that.
        return use == PathUse::ExistingEntry ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
    }

    const ErrorCode missingLeaf = use == PathUse::ExistingEntry ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const bool leaf = leafIsName && i + 1 == names.size();
        if (name == ".") continue;
        // Going up removes the last name from the list without asking the host. With /home/u
        // current, "..\Docs" is looked up as "Docs" in /home.
        if (name == "..") {
            if (parts.empty()) return ErrorCode::PathNotFound;
            parts.pop_back();
            continue;
        }
        if (name.size() > host::MaxNameLength) return leaf ? missingLeaf : ErrorCode::PathNotFound;
        std::string directory = hostPathOf(parts);
        std::string entry;
        host::Lookup found = host::findEntry(directory, name, entry);
        if (found != host::Lookup::Found) {
            // Just the last name may be missing here; a missing directory before it is still an
            // error.
            if (leaf && use == PathUse::NewOrExisting) {
                parts.push_back(name);  // a new file gets the name as the program gives it
                break;
            }
            return leaf ? missingLeaf : ErrorCode::PathNotFound;
        }
        // The host's own spelling is kept, because later lookups and the final path need the real
        // name on a case-sensitive file system.
        parts.push_back(entry);
        if (!leaf && !isDirectory(hostPathOf(parts))) return ErrorCode::PathNotFound;
    }
    // hostPath is assigned before the two last checks, so callers must go by the returned code and
    // not by whether the string changed.
    hostPath = hostPathOf(parts);
    if (hostPath.size() > host::MaxPathLength) return ErrorCode::PathNotFound;
    if (use == PathUse::Directory && !isDirectory(hostPath)) return ErrorCode::PathNotFound;
    return ErrorCode::None;
}

ErrorCode currentDosDirectory(std::string& dosPath) {
    std::string current;
    if (!hostCurrentDirectory(current)) return ErrorCode::PathNotFound;
    dosPath = "C:";
    std::vector<std::string> parts = splitHostPath(current);
    // The root has no names to bring a backslash with them, so it is added here to give "C:\" and
    // not "C:".
    if (parts.empty()) dosPath += '\\';
    for (const std::string& part : parts) {
        dosPath += '\\';
        for (char c : part) dosPath += host::upperAscii(c);
    }
    return ErrorCode::None;
}

std::string dosPathFromHost(const std::string& hostPath) {
    std::string dosPath = "C:";
    for (char c : hostPath) dosPath += c == '/' ? '\\' : c;
    // An empty host path gets the root's backslash; "/" already has it from the loop.
    if (dosPath.size() == 2) dosPath += '\\';
    return dosPath;
}

bool copyToBuffer(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    // The terminator counts too: "C:\" needs 4 bytes. Nothing is cut short to fit.
    if (text.size() + 1 > size) {
        buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace dos
