#pragma once
// A fresh host directory for one test, removed with everything in it afterwards; and a way to
// name its entries in DOS form. Also the host's file size limit, which stands in for a disk that
// fills up in the middle of a write.

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace dos::testing {

class TemporaryDirectory {
public:
    // Made under the host's temporary folder as `prefix`-XXXXXX, its path without symbolic links.
    explicit TemporaryDirectory(const std::string& prefix = "dos");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    // "C:\TMP\DOS-XXXXXX\" + relative, in capitals, with backslashes.
    std::string dosPath(const std::string& relative = "") const;
    std::string hostPath(const std::string& relative) const { return path_ + "/" + relative; }

    void writeFile(const std::string& relative, const std::string& contents) const;
    void makeDirectory(const std::string& relative) const;
    std::string readFile(const std::string& relative) const;

private:
    std::string path_;
};

// Changes the host's current directory for a scope.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::string& hostPath);
    ~CurrentDirectoryScope();
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::string previous_;
};

// Limits the size of the files this process writes while it lives, as a full disk would: a write
// past the limit comes back short instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Whether the host took the limit.
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

}  // namespace dos::testing
