#pragma once
// Host errno values as the DOS error codes a program expects.

#include "platform/dos/error_code.h"

namespace dos {

// For opening and creating: missing entries, permissions, the handle limit.
ErrorCode openErrorFromHost(int error);
// For reading and writing: a full disk, a bad handle, or `fault` for a device error.
ErrorCode ioErrorFromHost(int error, ErrorCode fault);

}  // namespace dos
