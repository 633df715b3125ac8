/*
 * Answers the drive and directory calls from the host's working directory, of which no copy is
 * kept here: changeDirectory moves it with chdir, and the two query functions read it afresh.
 */
#include "platform/dos/directory.h"

#include "platform/dos/drive.h"
#include "platform/dos/service_point.h"

#include <string>
#include <unistd.h>

namespace dos {

int currentDrive() {
    servicePoint();
    return DriveC;
}

ErrorCode setCurrentDrive(int drive) {
    servicePoint();
    return drive == DriveC ? ErrorCode::None : ErrorCode::InvalidDrive;
}

int driveCount() { return DriveC + 1; }

ErrorCode currentDirectory(char* buffer, size_t size) {
    servicePoint();
    std::string path;
    if (ErrorCode e = currentDosDirectory(path); e != ErrorCode::None) {
        copyToBuffer("", buffer, size);
        return e;
    }
    return copyToBuffer(path, buffer, size) ? ErrorCode::None : ErrorCode::InsufficientBuffer;
}

ErrorCode currentDirectoryOfDrive(int drive, char* buffer, size_t size) {
    servicePoint();
    // Drives count from 1 here, so C: is 3, while setCurrentDrive knows it as 2.
    if (drive != 0 && drive != DriveC + 1) {
        copyToBuffer("", buffer, size);
        return ErrorCode::InvalidDrive;
    }
    std::string path;
    if (ErrorCode e = currentDosDirectory(path); e != ErrorCode::None) {
        copyToBuffer("", buffer, size);
        return e;
    }
    // Dropping three characters turns "C:\HOME\USER" into "HOME\USER" and the root "C:\" into an
    // empty text.
    return copyToBuffer(path.substr(3), buffer, size) ? ErrorCode::None : ErrorCode::InsufficientBuffer;
}

ErrorCode changeDirectory(const char* path) {
    servicePoint();
    // An empty path would resolve to the current directory and succeed, so it is refused first.
    if (!path || !*path) return ErrorCode::PathNotFound;
    std::string hostPath;
    if (ErrorCode e = resolveHostPath(path, PathUse::Directory, hostPath); e != ErrorCode::None)
        return e == ErrorCode::InvalidDrive ? e : ErrorCode::PathNotFound;
    if (::chdir(hostPath.c_str()) != 0) return ErrorCode::PathNotFound;
    return ErrorCode::None;
}

}  // namespace dos
