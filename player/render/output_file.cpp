/*
 * Writes to a hidden temporary file and renames it to the wanted name once the data is on the
 * disk. create() opens it, data goes in through write() or the bare descriptor, and commit() or
 * abandon() ends it. The temporary path is also kept in a static buffer, so that a signal handler
 * can delete the file; create(), commit() and abandon() keep that copy in step.
 */
#include "player/render/output_file.h"

#include <cerrno>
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

bool OutputFile::create(const std::string& path, std::string& error) {
    abandon();
    error = outputNameProblem(path);
    if (!error.empty()) return false;
    path_ = path;
    // The same directory means the same file system, which rename() needs. mkstemp replaces the
    // X's in place, so pattern holds the real name afterwards.
    std::string pattern = directoryOf(path) + "/.quiro-XXXXXX";
    descriptor_ = ::mkstemp(pattern.data());
    if (descriptor_ < 0) {
        error = systemError("cannot create the file");
        return false;
    }
    temporaryPath_ = pattern;
    setPending(temporaryPath_);
    // mkstemp creates the file readable and writable by its owner alone; this gives it the
    // permissions of an ordinary new file.
    if (::fchmod(descriptor_, newFileMode()) != 0) {
        error = systemError("cannot set the file's permissions");
        abandon();
        return false;
    }
    return true;
}

bool OutputFile::write(const void* bytes, size_t count, std::string& error) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t done = ::write(descriptor_, next, count);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (done == 0) errno = ENOSPC;
            error = systemError("cannot write");
            return false;
        }
        next += done;
        count -= size_t(done);
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (descriptor_ < 0) {
        error = "the file is not open";
        return false;
    }
    // Synced before the rename, so that the final name does not appear before the data is on the
    // disk.
    bool ok = ::fsync(descriptor_) == 0;
    if (!ok) error = systemError("cannot write");
    const int closed = ::close(descriptor_);
    // Forgotten even if close() failed, since the number may soon belong to another file and must
    // not be closed twice.
    descriptor_ = -1;
    if (ok && closed != 0) {
        ok = false;
        error = systemError("cannot write");
    }
    if (ok && ::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = systemError("cannot give the file its name");
    }
    if (!ok) {
        abandon();
        return false;
    }
    // The temporary name no longer exists; clearing it leaves the destructor's abandon() nothing
    // to remove.
    temporaryPath_.clear();
    setPending({});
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
