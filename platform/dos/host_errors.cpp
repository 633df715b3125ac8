/*
 * Two switches turn host errno values into DOS error codes, and they differ in what happens to a
 * value they don't list: opening answers AccessDenied, while reading and writing hand back the
 * caller's own fault code.
 */
#include "platform/dos/host_errors.h"

#include <cerrno>

namespace dos {

ErrorCode openErrorFromHost(int error) {
    switch (error) {
        case ENOENT: return ErrorCode::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return ErrorCode::PathNotFound;
        case EMFILE:
        case ENFILE: return ErrorCode::TooManyOpenFiles;
        case ENOSPC:
        case EDQUOT: return ErrorCode::DiskFull;
        case ENOMEM: return ErrorCode::InsufficientMemory;
        case EEXIST: return ErrorCode::FileExists;
        default: return ErrorCode::AccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, ...
    }
}

ErrorCode ioErrorFromHost(int error, ErrorCode fault) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return ErrorCode::DiskFull;
        case EBADF: return ErrorCode::InvalidHandle;
        case EACCES:
        case EPERM:
        case EROFS: return ErrorCode::AccessDenied;
        // EIO ends up here, so the caller chooses the code for it.
        default: return fault;
    }
}

}  // namespace dos
