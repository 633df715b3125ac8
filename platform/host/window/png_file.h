#pragma once
// Pictures as PNG files (8-bit RGB, no interlace), for the window's screenshots, and read back
// for the tests that look at them.

#include <cstdint>
#include <string>
#include <vector>

namespace host::window {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a dot, row after row

    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Writes under a temporary name and renames it into place, so that a reader never sees half.
bool writePng(const std::string& path, const RgbPicture& picture);
// Reads what writePng wrote (rows without filters); false for anything else.
bool readPng(const std::string& path, RgbPicture& picture);

}  // namespace host::window
