/*
 * Carries out DOS file calls on host descriptors, with one process-wide table that maps small
 * handle numbers to devices or host files. Calls that take a path first turn it into a host path;
 * those that open something then go through openHost, which checks the descriptor and fills a
 * slot. Calls that take a handle look up its slot and choose by device what to do. Host reads
 * share readHost, and readLine reaches it through LineSource, so a byte left in pendingByte by one
 * call is the first one the next read delivers. The table has no lock of its own.
 */
#include "platform/dos/files.h"

#include "platform/dos/drive.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/service_point.h"
#include "platform/dos/standard_output.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// What stands behind a handle: DOS opens five devices for every program.
enum class Device : uint8_t { None, HostFile, StandardInput, StandardOutput, StandardError, Null };

struct OpenFile {
    Device device = Device::None;
    // Stays -1 for free slots and for the Null device, which are never passed to a host call.
    int fd = -1;
    int pendingByte = -1;  // a byte read ahead by readLine on a handle that cannot seek back
};

// As many handles as a DOS program has by default.
constexpr int MaxHandles = 20;
// The search for a free slot starts here, so a standard handle that was closed is not given out
// again for a file. That leaves 20 - 5 = 15 files open at once.
constexpr int FirstFileHandle = 5;

std::array<OpenFile, MaxHandles> makeStandardHandles() {
    std::array<OpenFile, MaxHandles> table{};
    table[0] = {Device::StandardInput, STDIN_FILENO, -1};
    table[1] = {Device::StandardOutput, STDOUT_FILENO, -1};
    table[2] = {Device::StandardError, STDERR_FILENO, -1};
    table[3] = {Device::Null, -1, -1};  // AUX
    table[4] = {Device::Null, -1, -1};  // PRN
    return table;
}

std::array<OpenFile, MaxHandles> handles = makeStandardHandles();

// Null for a number out of range and for a free slot, so callers never see Device::None. The
// pointer leads into the fixed table, and closing the handle resets what it points to.
OpenFile* lookup(Handle handle) {
    if (handle < 0 || handle >= MaxHandles || handles[handle].device == Device::None) return nullptr;
    return &handles[handle];
}

Handle freeHandle() {
    for (int i = FirstFileHandle; i < MaxHandles; ++i)
        if (handles[i].device == Device::None) return i;
    return InvalidHandle;
}

// Callers set `handle` to InvalidHandle beforehand; it is written here only on success.
ErrorCode openHost(const std::string& hostPath, int flags, Handle& handle) {
    // The slot is found before the host is touched: with a full table, nothing is created or
    // truncated.
    Handle slot = freeHandle();
    if (slot == InvalidHandle) return ErrorCode::TooManyOpenFiles;
    // Opened without waiting (a pipe would wait for its other end), then checked: files and
    // character devices only; DOS opens no directories, and pipes and sockets have no place here.
    int fd;
    // O_CLOEXEC keeps the descriptor out of a command interpreter started meanwhile. The mode 0666
    // matters only with O_CREAT, and the process's umask still takes bits away from it.
    do fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return openErrorFromHost(errno);
    struct stat info;
    // The host lets a directory be opened for reading, so a successful open alone does not prove
    // that this is a file.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        return ErrorCode::AccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handles[slot] = {Device::HostFile, fd, -1};
    handle = slot;
    return ErrorCode::None;
}

ErrorCode readHost(OpenFile& file, uint8_t* out, size_t count, size_t& done) {
    done = 0;
    // A request for zero bytes must leave the pending byte where it is, as there is no room to
    // deliver it.
    if (count > 0 && file.pendingByte >= 0) {
        out[done++] = uint8_t(file.pendingByte);
        file.pendingByte = -1;
    }
    while (done < count) {
        ssize_t n = ::read(file.fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // Bytes already delivered count as a success, since an error would make the caller discard
        // them; a fault that lasts is reported by the next read, which starts with none.
        if (n < 0) return done > 0 ? ErrorCode::None : ioErrorFromHost(errno, ErrorCode::ReadFault);
        if (n == 0) break;
        done += size_t(n);
        if (file.device == Device::StandardInput) break;  // a line at a time, as from a terminal
    }
    return ErrorCode::None;
}

// `done` is right on failure too: it counts what the host took before the error.
ErrorCode writeHost(int fd, const uint8_t* data, size_t count, size_t& done) {
    done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ioErrorFromHost(errno, ErrorCode::WriteFault);
        // Without this case a write that takes nothing would be repeated forever.
        if (n == 0) return ErrorCode::DiskFull;
        done += size_t(n);
    }
    return ErrorCode::None;
}

// Bytes of a file taken for readLine, with one byte of look-ahead for the CR LF pair. On a file
// that can seek, what was read ahead is given back when the line is done.
class LineSource {
public:
    explicit LineSource(OpenFile& file) : file_(file) {
        // Standard input counts as unseekable even when it is redirected from a file, so it is
        // read byte by byte.
        seekable_ = file.device == Device::HostFile && ::lseek(file.fd, 0, SEEK_CUR) >= 0;
    }
    // Leaves the handle just after the last byte taken. With "AB\r\nCD" in a file, refill reads 6
    // bytes and the line takes 4, so the position moves back by 2 and the next read begins at "C".
    ~LineSource() {
        size_t unused = filled_ - used_;
        if (unused == 0) return;
        if (seekable_)
            ::lseek(file_.fd, -off_t(unused), SEEK_CUR);
        else
            file_.pendingByte = buffer_[used_];  // at most one: unseekable reads go byte by byte
    }
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Shows the next byte without using it up. False means that no byte came, at the end of the
    // file or on a read error alike.
    bool peek(uint8_t& byte) {
        if (used_ == filled_ && !refill()) return false;
        byte = buffer_[used_];
        return true;
    }
    // Valid only after a peek that returned true, which guarantees used_ < filled_.
    void take() { ++used_; }

private:
    // Called only when the buffer is used up, so resetting both counters loses nothing.
    bool refill() {
        filled_ = used_ = 0;
        // An unseekable source must not read further ahead than the single byte pendingByte can
        // keep.
        size_t want = seekable_ ? buffer_.size() : 1;
        size_t got = 0;
        readHost(file_, buffer_.data(), want, got);
        filled_ = got;
        return got > 0;
    }

    OpenFile& file_;
    bool seekable_ = false;
    std::array<uint8_t, 512> buffer_{};
    size_t filled_ = 0;
    size_t used_ = 0;
};

}  // namespace

ErrorCode openFile(const char* path, OpenMode mode, Handle& handle) {
    servicePoint();
    // Set before the first check, so that every failure leaves the caller with an invalid handle.
    handle = InvalidHandle;
    int flags;
    switch (mode) {
        case OpenMode::Read: flags = O_RDONLY; break;
        case OpenMode::Write: flags = O_WRONLY; break;
        case OpenMode::ReadWrite: flags = O_RDWR; break;
        // A program may cast any number to the enum, so values outside the three modes do get
        // here.
        default: return ErrorCode::InvalidAccess;
    }
    std::string hostPath;
    if (ErrorCode e = resolveHostPath(path, PathUse::ExistingEntry, hostPath); e != ErrorCode::None) return e;
    return openHost(hostPath, flags, handle);
}

ErrorCode createFile(const char* path, Handle& handle) {
    servicePoint();
    handle = InvalidHandle;
    std::string hostPath;
    if (ErrorCode e = resolveHostPath(path, PathUse::NewOrExisting, hostPath); e != ErrorCode::None) return e;
    // O_TRUNC empties an existing file at once; O_RDWR lets the program read back what it writes
    // through the same handle.
    return openHost(hostPath, O_RDWR | O_CREAT | O_TRUNC, handle);
}

ErrorCode readFile(Handle handle, void* buffer, size_t count, size_t& done) {
    servicePoint();
    done = 0;
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    switch (file->device) {
        case Device::HostFile:
        case Device::StandardInput: return readHost(*file, static_cast<uint8_t*>(buffer), count, done);
        case Device::StandardOutput:
        case Device::StandardError: return ErrorCode::AccessDenied;
        default: return ErrorCode::None;  // NUL: always at its end
    }
}

ErrorCode writeFile(Handle handle, const void* buffer, size_t count, size_t& done) {
    servicePoint();
    done = 0;
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    const auto* data = static_cast<const uint8_t*>(buffer);
    switch (file->device) {
        case Device::HostFile:
        case Device::StandardError: return writeHost(file->fd, data, count, done);
        case Device::StandardOutput:
            // All or nothing as far as the caller can tell: `done` stays 0 on failure.
            if (!writeStandardOutput(reinterpret_cast<const char*>(data), count)) return ErrorCode::WriteFault;
            done = count;
            return ErrorCode::None;
        case Device::StandardInput: return ErrorCode::AccessDenied;
        default: done = count; return ErrorCode::None;  // NUL takes everything
    }
}

ErrorCode seekFile(Handle handle, int64_t offset, SeekOrigin origin, int64_t& position) {
    servicePoint();
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    if (file->device != Device::HostFile) {
        position = 0;
        return ErrorCode::None;  // devices have no position
    }
    int whence;
    switch (origin) {
        case SeekOrigin::Start: whence = SEEK_SET; break;
        case SeekOrigin::Current: whence = SEEK_CUR; break;
        case SeekOrigin::End: whence = SEEK_END; break;
        default: return ErrorCode::InvalidFunction;
    }
    // The host accepts a position past the end; the file grows only when something is written
    // there.
    off_t result = ::lseek(file->fd, off_t(offset), whence);
    if (result < 0) return ErrorCode::InvalidFunction;  // before the start of the file
    // A byte read ahead belongs to the old position. A failed seek returns earlier and keeps it.
    file->pendingByte = -1;
    position = int64_t(result);
    return ErrorCode::None;
}

// A seek by zero bytes moves nothing but returns the position; devices report 0.
ErrorCode tellFile(Handle handle, int64_t& position) {
    return seekFile(handle, 0, SeekOrigin::Current, position);
}

// The slot is freed even when the host reports an error, so the handle must not be closed again.
// For a standard device only the table entry goes; the host's descriptor stays open.
ErrorCode closeFile(Handle handle) {
    servicePoint();
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    ErrorCode result = ErrorCode::None;
    // EINTR is not retried: the descriptor may already be released, and its number could by then
    // belong to another file.
    if (file->device == Device::HostFile && ::close(file->fd) != 0 && errno != EINTR)
        result = ioErrorFromHost(errno, ErrorCode::WriteFault);
    *file = OpenFile{};  // the standard devices can be closed too, as in DOS
    return result;
}

ErrorCode commitFile(Handle handle) {
    servicePoint();
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    if (file->device != Device::HostFile) return ErrorCode::None;  // devices keep nothing back
    int result;
    do result = ::fsync(file->fd);
    while (result != 0 && errno == EINTR);
    // A character device has nothing to commit.
    if (result != 0 && errno != EINVAL) return ioErrorFromHost(errno, ErrorCode::WriteFault);
    return ErrorCode::None;
}

ErrorCode deviceInformation(Handle handle, uint16_t& information) {
    servicePoint();
    information = 0;
    OpenFile* file = lookup(handle);
    if (!file) return ErrorCode::InvalidHandle;
    struct stat info;
    // If fstat fails, the handle is reported as a device.
    const bool disk = file->device == Device::HostFile && ::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode);
    information = disk ? 0 : DeviceBit;
    return ErrorCode::None;
}

ErrorCode createTemporaryFile(char* path, size_t size, Handle& handle) {
    servicePoint();
    handle = InvalidHandle;
    constexpr size_t NameLength = 8;
    if (!path) return ErrorCode::PathNotFound;
    const size_t length = ::strnlen(path, size);
    // A length equal to `size` means no terminating zero was found. "C:\TMP\" has 7 characters, so
    // the buffer needs 7 + 8 + 1 = 16 bytes.
    if (length == size || length + NameLength + 1 > size) return ErrorCode::InsufficientBuffer;
    // The name is appended directly to the text, so without a separator it would merge with the
    // last directory name.
    if (length > 0 && path[length - 1] != '\\' && path[length - 1] != '/' && path[length - 1] != ':')
        return ErrorCode::PathNotFound;
    std::string directory;
    if (ErrorCode e = resolveHostPath(path, PathUse::Directory, directory); e != ErrorCode::None) return e;

    // Names from a counter that starts somewhere new in every process; taken ones are skipped.
    static uint32_t next = uint32_t(::time(nullptr)) * 2654435761u ^ uint32_t(::getpid()) * 40503u;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[NameLength + 1];
        std::snprintf(name, sizeof name, "%08X", unsigned(next));
        // Advances before the outcome is known, so a taken name is not tried again. The unsigned
        // arithmetic wraps at 32 bits and runs through all values before one repeats.
        next = next * 1664525u + 1013904223u;
        // O_EXCL makes the check for an existing file and its creation one step, so two processes
        // cannot both get the same name.
        const ErrorCode e = openHost(directory == "/" ? "/" + std::string(name) : directory + "/" + name,
                                     O_RDWR | O_CREAT | O_EXCL, handle);
        if (e == ErrorCode::FileExists) continue;
        // The caller's buffer changes only on success; the ninth byte copied is the terminating
        // zero.
        if (e == ErrorCode::None) std::memcpy(path + length, name, NameLength + 1);
        return e;
    }
    return ErrorCode::AccessDenied;
}

ErrorCode renameFile(const char* from, const char* to) {
    servicePoint();
    std::string source, target;
    if (ErrorCode e = resolveHostPath(from, PathUse::ExistingEntry, source); e != ErrorCode::None) return e;
    if (ErrorCode e = resolveHostPath(to, PathUse::NewOrExisting, target); e != ErrorCode::None) return e;
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return ErrorCode::AccessDenied;
        // The file that takes the old one's place keeps the old one's permissions.
        if (source != target) ::chmod(source.c_str(), existing.st_mode & 07777);
    }
    if (::rename(source.c_str(), target.c_str()) == 0) return ErrorCode::None;
    switch (errno) {
        case EXDEV: return ErrorCode::NotSameDevice;
        case ENOSPC:
        case EDQUOT: return ErrorCode::DiskFull;
        default: return openErrorFromHost(errno) == ErrorCode::FileNotFound ? ErrorCode::FileNotFound
                                                                             : ErrorCode::AccessDenied;
    }
}

ErrorCode deleteFile(const char* path) {
    servicePoint();
    std::string hostPath;
    if (ErrorCode e = resolveHostPath(path, PathUse::ExistingEntry, hostPath); e != ErrorCode::None) return e;
    struct stat entry;
    // lstat looks at the entry itself: a symbolic link to a directory is not refused here, and
    // unlink removes the link, not the directory.
    if (::lstat(hostPath.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode)) return ErrorCode::AccessDenied;
    if (::unlink(hostPath.c_str()) == 0) return ErrorCode::None;
    return errno == ENOENT ? ErrorCode::FileNotFound : ErrorCode::AccessDenied;
}

bool readLine(Handle handle, char* buffer, size_t size, size_t* lineLength) {
    servicePoint();
    if (lineLength) *lineLength = 0;
    if (!buffer || size == 0) return false;
    buffer[0] = 0;
    OpenFile* file = lookup(handle);
    // With one byte there is room for the terminating zero only, and no character could ever be
    // read.
    if (!file || size < 2) return false;
    if (file->device != Device::HostFile && file->device != Device::StandardInput) return false;

    constexpr uint8_t EndOfFile = 0x1A;  // Ctrl+Z ends a text file
    LineSource source(*file);
    size_t length = 0;
    uint8_t byte;
    // Room is checked first, so a full buffer reads nothing more: with size 4, "ABCD" comes as
    // "ABC", then "D". Ctrl+Z is seen but not taken, so later calls stop at it again.
    while (length + 1 < size && source.peek(byte) && byte != EndOfFile) {
        source.take();
        if (byte == '\r') {
            uint8_t next;
            // Only a CR directly before an LF is dropped: "AB\r\n" is stored as "AB\n" with length
            // 3, while a lone CR stays in the text.
            if (source.peek(next) && next == '\n') {
                source.take();
                byte = '\n';
            }
        }
        buffer[length++] = char(byte);
        if (byte == '\n') break;
    }
    buffer[length] = 0;
    if (lineLength) *lineLength = length;
    // An empty line still holds its LF and returns true, which tells it from the end of the file.
    return length > 0;
}

}  // namespace dos
