#pragma once
// An output file that appears only when it is complete. Where the file system allows it, it is
// written as an unnamed file in the directory of its final name and linked in under that name at
// the end, so that even a render killed outright (SIGKILL, out of memory) leaves nothing behind;
// elsewhere it is written under a hidden temporary name and renamed at the end. A render that
// fails half-way (a full disk, an error) removes what it wrote, so that no half-written output is
// ever left, neither under its own name nor under a temporary one.
//
// An existing file is replaced only when the user may write it, as other tools refuse it
// ("Permission denied"), and the file that replaces it keeps its permissions.

#include "player/render/byte_output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace render {

// One file name may have at most this many bytes, a whole path this many.
inline constexpr size_t MaxOutputNameLength = 255;
inline constexpr size_t MaxOutputPathLength = 4095;

// Makes an interrupted or crashed render (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, a crash) remove the
// temporary file it is writing before the process ends, and lets a write beyond the file size
// limit fail as an error instead of ending the process.
void removeOutputOnSignals();

// Why `path` cannot name an output file; empty when it can.
std::string outputNameProblem(const std::string& path);

class OutputFile {
public:
    enum class Temporary : uint8_t {
        Unnamed,  // an unnamed file where the file system has them, else a named one
        Named,    // always a hidden file beside the output
    };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file beside `path`; on failure `error` says why.
    bool create(const std::string& path, std::string& error, Temporary kind = Temporary::Unnamed);
    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    // True while the file being written has no name at all.
    bool unnamed() const { return descriptor_ >= 0 && temporaryPath_.empty(); }

    // Writes all of `bytes` at the end of what was written; false with `error` on a short write.
    bool write(const void* bytes, size_t count, std::string& error);
    // Writes `bytes` again at `offset` (a header completed at the end).
    bool writeAt(uint64_t offset, const void* bytes, size_t count, std::string& error);
    // Flushes the file to the disk, gives it its name and closes it; false with `error` (and the
    // temporary file removed) when any of that fails.
    bool commit(std::string& error);
    // Removes the temporary file (also done by the destructor when it was not committed).
    void abandon();

private:
    bool createUnnamed(const std::string& directory);
    bool createNamed(const std::string& directory, std::string& error);
    bool linkUnnamed(std::string& error);

    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
};

// An output file as a capture writer's output.
class OutputFileBytes : public ByteOutput {
public:
    explicit OutputFileBytes(OutputFile& file) : file_(file) {}
    bool append(const void* bytes, size_t count) override { return file_.write(bytes, count, error_); }
    bool overwrite(uint64_t offset, const void* bytes, size_t count) override {
        return file_.writeAt(offset, bytes, count, error_);
    }
    const std::string& error() const override { return error_; }

private:
    OutputFile& file_;
    std::string error_;
};

}  // namespace render
