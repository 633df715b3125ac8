#pragma once
// An output file that appears only when it is complete: it is written under a temporary name in
// the directory of its final name and renamed at the end. A render that fails half-way (a full
// disk, an error) removes the temporary file, so that no half-written output is ever left,
// neither under its own name nor under the temporary one.

#include <cstddef>
#include <string>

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
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file beside `path`; on failure `error` says why.
    bool create(const std::string& path, std::string& error);
    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }

    // Writes all of `bytes`; false with `error` on a short write.
    bool write(const void* bytes, size_t count, std::string& error);
    // Flushes the file to the disk, closes it and gives it its name; false with `error` (and the
    // temporary file removed) when any of that fails.
    bool commit(std::string& error);
    // Removes the temporary file (also done by the destructor when it was not committed).
    void abandon();

private:
    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
};

}  // namespace render
