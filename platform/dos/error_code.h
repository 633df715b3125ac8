#pragma once
// DOS error codes as INT 21h returns them in AX with the carry flag set.

#include <cstdint>

namespace dos {

enum class ErrorCode : uint8_t {
    None = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InsufficientMemory = 8,
    InvalidAccess = 12,
    InvalidDrive = 15,
    CurrentDirectory = 16,  // attempt to remove the current directory
    NotSameDevice = 17,     // a rename to another device
    NoMoreFiles = 18,
    WriteFault = 29,
    ReadFault = 30,
    DiskFull = 39,          // DOS 4+: insufficient disk space
    FileExists = 80,
    InsufficientBuffer = 122,  // the caller's buffer cannot hold the answer
};

}  // namespace dos
