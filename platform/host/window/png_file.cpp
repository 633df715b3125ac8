/*
 * Writes an RGB picture as a PNG and reads the same narrow form back. writePng puts a zero filter
 * byte before each row, deflates the rows into a single IDAT chunk, and builds the whole file in
 * memory before touching the disk. readPng walks the chunks, joins the IDAT data, inflates it and
 * strips the filter bytes again. Both lay out rows as 1 + width * 3 bytes, so a change to one side
 * needs the same change to the other.
 */
#include "platform/host/window/png_file.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace host::window {

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t ColourTypeRgb = 2;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    // Taken after the length field, because a chunk's CRC covers its type and data but not its
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

bool writePng(const std::string& path, const RgbPicture& picture) {
    // The size must match exactly, as the row copies below rely on it.
    if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != size_t(picture.width) * picture.height * 3)
        return false;
    std::vector<uint8_t> rows;
    const size_t rowBytes = size_t(picture.width) * 3;
    rows.reserve((rowBytes + 1) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0);  // no filter
        rows.insert(rows.end(), picture.rgb.begin() + long(y * rowBytes), picture.rgb.begin() + long((y + 1) * rowBytes));
    }
    // compressBound gives the worst case for the buffer; compress2 then replaces packedSize with
    // the true size, to which the buffer is cut.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file(std::begin(Signature), std::end(Signature));
    std::vector<uint8_t> header;
    put32(header, uint32_t(picture.width));
    put32(header, uint32_t(picture.height));
    // Bit depth 8, the colour type, then compression, filter method and interlace, all 0.
    header.insert(header.end(), {8, ColourTypeRgb, 0, 0, 0});
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // data may fail only there. The rename is reached only when both went well, so a failure
    // leaves an existing file at path as it was.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbPicture& picture) {
    picture = {};
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::vector<uint8_t> file;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) file.insert(file.end(), buffer, buffer + got);
    std::fclose(in);
    if (file.size() < 8 || std::memcmp(file.data(), Signature, 8) != 0) return false;
    std::vector<uint8_t> packed;
    // 12 bytes are the length, type and CRC around a chunk's data. The loop condition also keeps
    // the subtraction below from wrapping.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = get32(&file[at]);
        if (length > file.size() - at - 12) return false;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            picture.width = int(get32(data));
            picture.height = int(get32(data + 4));
            if (data[8] != 8 || data[9] != ColourTypeRgb || data[12] != 0) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // A file without IHDR fails here with its sizes still 0, and one of 2^31 or more has turned
    // negative. The upper limit bounds the buffer allocated next.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 16384 || picture.height > 16384) return false;
    const size_t rowBytes = size_t(picture.width) * 3;
    std::vector<uint8_t> rows((rowBytes + 1) * size_t(picture.height));
    uLongf size = uLongf(rows.size());
    // The stream must fill the rows exactly; a shorter one is refused as well.
    if (uncompress(rows.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != rows.size()) return false;
    picture.rgb.resize(rowBytes * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        if (rows[size_t(y) * (rowBytes + 1)] != 0) return false;
        std::memcpy(&picture.rgb[size_t(y) * rowBytes], &rows[size_t(y) * (rowBytes + 1) + 1], rowBytes);
    }
    return true;
}

}  // namespace host::window
