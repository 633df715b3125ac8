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
// Text-mode line reading as C's fgets in text mode: up to and including a line end (LF; a CR
// before it is removed), at most size - 1 characters, zero-terminated; the rest of a longer line
// comes with the next call. Ctrl+Z (0x1A) ends the text. Returns false at the end of the file
// with nothing read (the buffer then holds an empty string). `length`, when given, receives the
// number of characters read, which a zero byte inside the line makes differ from strlen.
bool readLine(Handle handle, char* buffer, size_t size, size_t* length = nullptr);

}  // namespace dos
