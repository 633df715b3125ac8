#include "player/render/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

// "songs/a.wav" gives "songs", "a.wav" gives "." and "/a.wav" gives "/".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

constexpr char TemporaryPrefix[] = ".quiro-";

// "/proc/self/fd/N": the name under which an open file can be linked in.
constexpr size_t ProcLinkSize = 32;
void procLink(int descriptor, char (&link)[ProcLinkSize]) {
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", descriptor);
}

// Six letters and digits for a temporary name, from a state that moves on with each call.
std::string randomSuffix(uint64_t& state) {
    static constexpr char Characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    state += 0x9E3779B97F4A7C15ull;
    uint64_t bits = state;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    std::string suffix;
    for (int i = 0; i < 6; ++i, bits /= 62) suffix += Characters[bits % 62];
    return suffix;
}

// The permissions a new file gets from the process's file creation mask.
mode_t newFileMode() {
    // The mask can only be read by setting another, so the old one is put back at once. A mask of
    // 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666) & ~mask;
}

// The temporary file being written, for the signal handler (which may only use what is
// async-signal-safe: a fixed buffer and unlink).
char pendingTemporary[MaxOutputPathLength + 32];
volatile std::sig_atomic_t pendingSet = 0;

void setPending(const std::string& path) {
    // The flag is down while the buffer changes, so a signal arriving in between never unlinks a
    // half-copied path. An empty path just leaves it down.
    pendingSet = 0;
    if (path.empty() || path.size() >= sizeof(pendingTemporary)) return;
    std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
    pendingSet = 1;
}

void removePendingAndEnd(int signal) {
    if (pendingSet) ::unlink(pendingTemporary);
    // With the default action restored, raising the signal again ends the process in a way its
    // parent sees as death by that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void removeOutputOnSignals() {
    // The signals that end the process, and the crashes: the temporary file goes first, then
    // the signal takes its ordinary course.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, removePendingAndEnd);
    // Ignored, the signal no longer ends the process, and the write that passes the limit fails
    // with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string outputNameProblem(const std::string& path) {
    if (path.empty()) return "no output name";
    if (path.back() == '/') return "names a directory, not a file";
    if (path.size() > MaxOutputPathLength)
        return "name too long (" + std::to_string(path.size()) + " bytes; a path may have at most " +
               std::to_string(MaxOutputPathLength) + ")";
    // Checks each part between slashes by itself. For "a/b" the parts are 0 to 1 and 2 to 3; start
    // then becomes 4, past the size, and the loop ends.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start > MaxOutputNameLength)
            return "name too long (\"" + path.substr(start, 24) + "...\" has " + std::to_string(end - start) +
                   " bytes; a file name may have at most " + std::to_string(MaxOutputNameLength) + ")";
        start = end + 1;
    }
    return {};
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::create(const std::string& path, std::string& error, Temporary kind) {
    abandon();
    error = outputNameProblem(path);
    if (!error.empty()) return false;
    path_ = path;

    // A file that is there already: the user must be allowed to write it, although the
    // directory alone would let its name be taken over, and its permissions stay.
    mode_t mode = newFileMode();
    struct stat existing{};
    const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replacing) {
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            error = systemError("cannot write");
            return false;
        }
        mode = existing.st_mode & 07777;
    }

    const std::string directory = directoryOf(path);
    if (!(kind == Temporary::Unnamed && createUnnamed(directory)) && !createNamed(directory, error)) return false;
    // The owner too, where that is allowed (it is not, unless the user is the owner already or
    // may give files away); the permissions after it, since a change of owner clears some bits.
    if (replacing && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        const int ownerKept = ::fchown(descriptor_, existing.st_uid, existing.st_gid);
        (void)ownerKept;
    }
    if (::fchmod(descriptor_, mode) != 0) {
        error = systemError("cannot set the file's permissions");
        abandon();
        return false;
    }
    return true;
}

bool OutputFile::createUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
    const int descriptor = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    // The file gets its name through its entry in /proc; without /proc it could never get one.
    char link[ProcLinkSize];
    procLink(descriptor, link);
    if (::access(link, F_OK) != 0) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
#else
    (void)directory;
    return false;
#endif
}

bool OutputFile::createNamed(const std::string& directory, std::string& error) {
    std::string pattern = directory + "/" + TemporaryPrefix + "XXXXXX";
    descriptor_ = ::mkstemp(pattern.data());
    if (descriptor_ < 0) {
        error = systemError("cannot create the file");
        return false;
    }
    temporaryPath_ = pattern;
    setPending(temporaryPath_);
    return true;
}

namespace {

// Writes all `count` bytes through `writeSome` (a write or a pwrite of what is left, `done`
// bytes into it); false with `error` on a failure or a short write.
template <typename WriteSome>
bool writeFully(const void* bytes, size_t count, std::string& error, WriteSome writeSome) {
    const auto* next = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t written = writeSome(next + done, count - done, done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            error = systemError("cannot write");
            return false;
        }
        done += size_t(written);
    }
    return true;
}

}  // namespace

bool OutputFile::write(const void* bytes, size_t count, std::string& error) {
    return writeFully(bytes, count, error,
                      [&](const char* from, size_t left, size_t) { return ::write(descriptor_, from, left); });
}

bool OutputFile::writeAt(uint64_t offset, const void* bytes, size_t count, std::string& error) {
    return writeFully(bytes, count, error, [&](const char* from, size_t left, size_t done) {
        return ::pwrite(descriptor_, from, left, off_t(offset + done));
    });
}

// The unnamed file linked in under its name. A name that is taken already is replaced in one
// step: the file is linked in beside it under a temporary name first and renamed over it.
bool OutputFile::linkUnnamed(std::string& error) {
    char link[ProcLinkSize];
    procLink(descriptor_, link);
    if (::linkat(AT_FDCWD, link, AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) {
        error = systemError("cannot give the file its name");
        return false;
    }
    const std::string directory = directoryOf(path_);
    uint64_t seed = uint64_t(::getpid()) << 32 ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100 && temporaryPath_.empty(); ++attempt) {
        const std::string name = directory + "/" + TemporaryPrefix + randomSuffix(seed);
        if (::linkat(AT_FDCWD, link, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath_ = name;
            setPending(temporaryPath_);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (temporaryPath_.empty()) {
        error = systemError("cannot give the file its name");
        return false;
    }
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        error = systemError("cannot give the file its name");
        return false;
    }
    temporaryPath_.clear();
    setPending({});
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (descriptor_ < 0) {
        error = "the file is not open";
        return false;
    }
    bool ok = ::fsync(descriptor_) == 0;
    if (!ok) error = systemError("cannot write");
    if (ok && unnamed()) {
        ok = linkUnnamed(error);
    } else if (ok) {
        // A named temporary file is closed first: its name is all that is left of it.
        const int closed = ::close(descriptor_);
        descriptor_ = -1;
        if (closed != 0) {
            ok = false;
            error = systemError("cannot write");
        } else if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
            ok = false;
            error = systemError("cannot give the file its name");
        } else {
            temporaryPath_.clear();
            setPending({});
        }
    }
    if (!ok) {
        abandon();
        return false;
    }
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    return true;
}

// Each step is skipped or harmless when there is nothing open, so it can be called at any time and
// repeatedly.
void OutputFile::abandon() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    setPending({});
}

}  // namespace render
