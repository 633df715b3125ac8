/*
 * Turns a log of chip bus writes into the bytes of a VGM file. buildVgmFile lays down a zeroed
 * header, appends a wait and a write command for each data strobe, then the end mark and the tag,
 * and finally goes back to fill in the sizes that were unknown until then. Time is kept as an
 * absolute sample position from vgmSampleAt, and waits are differences between such positions.
 */
#include "player/render/vgm_file.h"

#include "player/render/song_render.h"

#include <algorithm>

namespace render {

namespace {

constexpr uint32_t Version151 = 0x151;
constexpr size_t HeaderBytes = 0x80;
constexpr size_t EndOfFileField = 0x04;
constexpr size_t VersionField = 0x08;
constexpr size_t Gd3Field = 0x14;
constexpr size_t TotalSamplesField = 0x18;
constexpr size_t DataOffsetField = 0x34;
constexpr size_t Ym3812ClockField = 0x50;

constexpr uint8_t Ym3812Write = 0x5A;
constexpr uint8_t WaitSamples = 0x61;
constexpr uint8_t WaitNtscFrame = 0x62;  // 735 samples
constexpr uint8_t WaitPalFrame = 0x63;   // 882 samples
constexpr uint8_t WaitShort = 0x70;      // 0x7n: n + 1 samples
constexpr uint8_t EndOfData = 0x66;

// Overwrites four bytes that must already exist, lowest byte first; append32 is the form that
// grows the vector.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

void append32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// Uses the shortest form that fits what is left: 16 samples become the single byte 0x7F, 17 become
// 0x61 0x11 0x00. Longer waits are split, so 66,270 samples give a full 65,535 and then the
// one-byte 735. Zero samples add nothing.
void appendWait(std::vector<uint8_t>& bytes, uint64_t samples) {
    while (samples > 0) {
        if (samples <= 16) {
            bytes.push_back(uint8_t(WaitShort + samples - 1));
            return;
        }
        if (samples == 735 || samples == 882) {
            bytes.push_back(samples == 735 ? WaitNtscFrame : WaitPalFrame);
            return;
        }
        const uint64_t step = std::min<uint64_t>(samples, 0xFFFF);
        bytes.push_back(WaitSamples);
        bytes.push_back(uint8_t(step & 0xFF));
        bytes.push_back(uint8_t(step >> 8));
        samples -= step;
    }
}

void appendUtf16(std::vector<uint8_t>& bytes, const std::u32string& text) {
    auto unit = [&](uint32_t u) {
        bytes.push_back(uint8_t(u & 0xFF));
        bytes.push_back(uint8_t(u >> 8));
    };
    for (char32_t c : text) {
        // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            const uint32_t v = uint32_t(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(uint32_t(c));
        }
    }
    // The closing zero is written for empty texts too, so each of the tag's texts keeps its place.
    unit(0);
}

std::vector<uint8_t> gd3Tag(const VgmTags& tags) {
    // Track, game, system and author names, each in English and in Japanese; the release date,
    // the converter, the notes.
    const std::u32string texts[11] = {tags.trackName, {}, {}, {}, tags.systemName, {}, {}, {}, {}, tags.converter, {}};
    std::vector<uint8_t> strings;
    for (const std::u32string& text : texts) appendUtf16(strings, text);
    std::vector<uint8_t> tag = {'G', 'd', '3', ' '};
    append32(tag, 0x100);
    // Counts the bytes of the texts alone, without the twelve bytes of mark, version and length in
    // front.
    append32(tag, uint32_t(strings.size()));
    tag.insert(tag.end(), strings.begin(), strings.end());
    return tag;
}

}  // namespace

// Adding half the divisor before dividing rounds to the nearest sample, and doubling both sides
// keeps that half a whole number. At 3,579,545 Hz, clock 40 gives sample 0 and clock 41 gives
// sample 1.
uint64_t vgmSampleAt(uint64_t clock) { return (clock * VgmRateHz * 2 + ChipClockHz) / (2 * ChipClockHz); }

std::vector<uint8_t> buildVgmFile(const opl2::RegisterLog& log, const VgmTags& tags) {
    std::vector<uint8_t> bytes(HeaderBytes, 0);
    bytes[0] = 'V';
    bytes[1] = 'g';
    bytes[2] = 'm';
    bytes[3] = ' ';
    put32(bytes, VersionField, Version151);
    // Offsets in the header count from their own field, so this one is 0x80 - 0x34 = 0x4C.
    put32(bytes, DataOffsetField, uint32_t(HeaderBytes - DataOffsetField));
    put32(bytes, Ym3812ClockField, uint32_t(ChipClockHz));

    bytes.reserve(HeaderBytes + log.writes.size() * 3 + 256);
    uint64_t position = 0;
    uint8_t address = 0;
    for (const opl2::BusWrite& write : log.writes) {
        // An address strobe writes nothing and leaves position alone, so its time goes into the
        // next wait. The chosen register holds for every data strobe until the next address.
        if (!write.data) {
            address = write.value;
            continue;
        }
        const uint64_t at = vgmSampleAt(write.clock);
        // The log's clocks must not run backwards, because the unsigned difference would wrap to a
        // huge wait. Writes that fall on the same sample get no wait between them.
        appendWait(bytes, at - position);
        position = at;
        bytes.push_back(Ym3812Write);
        bytes.push_back(address);
        bytes.push_back(write.value);
    }
    const uint64_t total = vgmSampleAt(log.endClock);
    // Carries the time from the last write to the end of the capture, so closing silence or a held
    // note keeps its length.
    appendWait(bytes, total - position);
    bytes.push_back(EndOfData);

    const size_t gd3At = bytes.size();
    const std::vector<uint8_t> tag = gd3Tag(tags);
    bytes.insert(bytes.end(), tag.begin(), tag.end());

    put32(bytes, EndOfFileField, uint32_t(bytes.size() - EndOfFileField));
    put32(bytes, Gd3Field, uint32_t(gd3At - Gd3Field));
    put32(bytes, TotalSamplesField, uint32_t(total));
    return bytes;
}

}  // namespace render
