#pragma once
// Current drive and directory. There is one drive, C:, the host's file system; its current
// directory is the host's, shown in DOS form ("C:\" or "C:\HOME\USER\MUSIC"). Every call is a
// wait point of the running program.

#include "platform/dos/error_code.h"

#include <cstddef>

namespace dos {

// Drive numbers as DOS counts them: 0 = A:, 1 = B:, 2 = C:.
int currentDrive();
// Only C: exists: any other drive gives InvalidDrive and C: stays current.
ErrorCode setCurrentDrive(int drive);
inline ErrorCode setCurrentDrive(char letter) {
    return setCurrentDrive(int((letter | 0x20) - 'a'));
}
// The number of drives DOS reports (the last drive letter in use): C: is the third.
int driveCount();

// The current directory with its drive, "C:\DIR\SUB", into a buffer of `size` bytes;
// InsufficientBuffer (and an empty text) when it does not fit.
ErrorCode currentDirectory(char* buffer, size_t size);
// The current directory of a drive (0 = the current drive, 1 = A:, 3 = C:) without the drive
// and its first backslash ("DIR\SUB", empty at the root), as DOS function 47h gives it.
ErrorCode currentDirectoryOfDrive(int drive, char* buffer, size_t size);

// Changes the current directory; a drive in the path must be C: (this does not change the
// current drive, as in DOS). PathNotFound when the directory does not exist or cannot be
// entered.
ErrorCode changeDirectory(const char* path);

}  // namespace dos
