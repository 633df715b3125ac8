#pragma once
// Where a capture writer puts its bytes as it makes them: appended at the end, and now and then
// written again at an offset (a length in a header, known only at the end). An output file, or
// memory for the whole-file helpers and the tests.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace render {

class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    // False once a write failed; error() says why.
    virtual bool append(const void* bytes, size_t count) = 0;
    virtual bool overwrite(uint64_t offset, const void* bytes, size_t count) = 0;
    virtual const std::string& error() const = 0;
};

class MemoryOutput : public ByteOutput {
public:
    bool append(const void* bytes, size_t count) override {
        const auto* first = static_cast<const uint8_t*>(bytes);
        bytes_.insert(bytes_.end(), first, first + count);
        return true;
    }
    bool overwrite(uint64_t offset, const void* bytes, size_t count) override {
        if (offset + count > bytes_.size()) return false;
        std::memcpy(bytes_.data() + offset, bytes, count);
        return true;
    }
    const std::string& error() const override { return error_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::string error_;
};

}  // namespace render
