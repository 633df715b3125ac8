#pragma once
// DOS file handles on the host file system. Paths are DOS paths: drive C: is the host's root,
// '\' and '/' both separate, and every component is looked up case-insensitively (an exact
// match first). Every call is a wait point of the running program. Handles are small integers
// as DOS gives them; 0-4 are the standard devices.

#include "platform/dos/error_code.h"

#include <cstddef>
#include <cstdint>

namespace dos {

using Handle = int;
inline constexpr Handle InvalidHandle = -1;

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekOrigin : uint8_t { Start = 0, Current = 1, End = 2 };

ErrorCode openFile(const char* path, OpenMode mode, Handle& handle);
// Creates or truncates a file; a new file gets the name exactly as given.
ErrorCode createFile(const char* path, Handle& handle);
// `done` < `count` at the end of the file.
ErrorCode readFile(Handle handle, void* buffer, size_t count, size_t& done);
// A short write (the disk is full) reports DiskFull with `done` set to what was written.
ErrorCode writeFile(Handle handle, const void* buffer, size_t count, size_t& done);
ErrorCode seekFile(Handle handle, int64_t offset, SeekOrigin origin, int64_t& position);
ErrorCode tellFile(Handle handle, int64_t& position);
ErrorCode closeFile(Handle handle);
// Commits what was written through the handle to the disk (DOS function 68h): a full disk or a
// device that fails shows up here at the latest.
ErrorCode commitFile(Handle handle);

// Device information of a handle (IOCTL function 4400h): bit 7 (DeviceBit) is set for a
// device (the standard devices, NUL, a host character device), clear for a disk file.
inline constexpr uint16_t DeviceBit = 0x80;
ErrorCode deviceInformation(Handle handle, uint16_t& information);

// Creates a new file of a unique name in a directory (DOS function 5Ah). `path` holds the
// directory ("" for the current one, else ending in '\', '/' or ':'); the service appends the
// name (8 capital hexadecimal digits), so the buffer of `size` bytes needs room for 9 more.
// InsufficientBuffer when it has none; the handle is open for reading and writing.
ErrorCode createTemporaryFile(char* path, size_t size, Handle& handle);
// Gives a file another name, also in another directory of the drive (DOS function 56h). An
// existing file of the new name is replaced in one step, keeping its permissions (so the new
// contents take its place whole or not at all); a directory of the new name is AccessDenied.
ErrorCode renameFile(const char* from, const char* to);
// Removes a file (DOS function 41h); a directory is AccessDenied.
ErrorCode deleteFile(const char* path);
// Text-mode line reading as C's fgets in text mode: up to and including a line end (LF; a CR
// before it is removed), at most size - 1 characters, zero-terminated; the rest of a longer line
// comes with the next call. Ctrl+Z (0x1A) ends the text. Returns false at the end of the file
// with nothing read (the buffer then holds an empty string). `length`, when given, receives the
// number of characters read, which a zero byte inside the line makes differ from strlen.
bool readLine(Handle handle, char* buffer, size_t size, size_t* length = nullptr);

}  // namespace dos
