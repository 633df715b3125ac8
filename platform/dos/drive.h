#pragma once
// Drive C:, the only drive: the host's file system from its root. Its current directory is the
// host's. A DOS path is turned into a host path component by component: '\' and '/' both
// separate, "." stays, ".." goes up (not above the root), and each name is looked up in its
// host directory case-insensitively. A path that starts with "~" alone or "~" and a separator
// starts at the user's home directory (HOME), as the host's shell reads it.

#include "platform/dos/error_code.h"

#include <cstddef>
#include <string>

namespace dos {

inline constexpr int DriveC = 2;  // drive numbers as DOS counts them: 0 = A:, 1 = B:, 2 = C:

// What the last component of a path has to be.
enum class PathUse {
    ExistingEntry,  // an existing file or directory (open, find a single name)
    NewOrExisting,  // an existing entry, or a new name in an existing directory (create)
    Directory,      // an existing directory (change directory, the folder of a search)
};

// Resolves `dosPath` into the host path it names. Errors as DOS gives them: InvalidDrive for a
// drive other than C:, PathNotFound when a directory on the way is missing (or a name on the way
// is too long for the host), FileNotFound when the last name is missing (PathNotFound for
// PathUse::Directory and for a new name that the host cannot hold).
ErrorCode resolveHostPath(const char* dosPath, PathUse use, std::string& hostPath);

// The host's current directory in DOS form: "C:\" for the root, else "C:\HOME\USER" (names in
// capitals, as DOS shows them). PathNotFound when the host cannot tell it.
ErrorCode currentDosDirectory(std::string& dosPath);

// The DOS form of an absolute host path, with the host's names as they are: "/home/u/a.qsg"
// becomes "C:\home\u\a.qsg".
std::string dosPathFromHost(const std::string& hostPath);

// Copies `text` with its terminator into a caller buffer of `size` bytes; false (and an empty
// buffer when there is room for that) when it does not fit.
bool copyToBuffer(const std::string& text, char* buffer, size_t size);

}  // namespace dos
