#pragma once
// A stdio stream whose text is collected in memory (open_memstream), for output that is kept and
// handed on later: a batch child's messages, a test's view of what a tool printed.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace render {

class TextCapture {
public:
    TextCapture() : file_(open_memstream(&data_, &size_)) {}
    ~TextCapture() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    TextCapture(const TextCapture&) = delete;
    TextCapture& operator=(const TextCapture&) = delete;

    bool ok() const { return file_ != nullptr; }
    std::FILE* file() const { return file_; }
    // What was written so far.
    std::string text() {
        if (!file_) return {};
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace render
