/*
 * Turns clocked chip writes into a VGM byte stream. The writer needs begin, then the writes in
 * clock order, then finish. Commands gather in a buffer that flush hands to the output, while
 * `position_` tracks the time already written and `written_` the bytes handed on. Finish adds the
 * tag and then goes back into the header for the values that were unknown at the start, so the
 * output must allow overwriting.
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

// Commands are handed on in blocks of this size.
constexpr size_t BlockBytes = 64 * 1024;

// The four bytes must already exist; append32 is the one that grows the vector. Both write the low
// byte first.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

void append32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

void appendWait(std::vector<uint8_t>& bytes, uint64_t samples) {
    while (samples > 0) {
        // 16 samples become the single byte 0x7F, and no samples produce no command. A longer wait
        // is split: 70,000 gives 61 FF FF and then 61 71 11 for the remaining 4,465.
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
        // Characters beyond 16 bits become a surrogate pair: U+1D11E leaves 0xD11E, which gives
        // D834 and DD1E.
        if (c >= 0x10000) {
            const uint32_t v = uint32_t(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(uint32_t(c));
        }
    }
    // The terminator is written for an empty text too. The tag's texts are known only by their
    // position, so the blank ones must keep their place.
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
    // The length counts the bytes of the texts alone, without the 12 bytes before them.
    append32(tag, uint32_t(strings.size()));
    tag.insert(tag.end(), strings.begin(), strings.end());
    return tag;
}

}  // namespace

// Adding half a divisor before dividing rounds to the nearest sample: clock 40 gives 0 and clock
// 41 gives 1.
uint64_t vgmSampleAt(uint64_t clock) { return (clock * VgmRateHz * 2 + ChipClockHz) / (2 * ChipClockHz); }

bool VgmWriter::begin() {
    std::vector<uint8_t> header(HeaderBytes, 0);
    header[0] = 'V';
    header[1] = 'g';
    header[2] = 'm';
    header[3] = ' ';
    put32(header, VersionField, Version151);
    put32(header, DataOffsetField, uint32_t(HeaderBytes - DataOffsetField));
    put32(header, Ym3812ClockField, uint32_t(ChipClockHz));
    bytes_ = std::move(header);
    bytes_.reserve(BlockBytes + 64);
    // The header goes out at once, so it lies at the start of the output, where finish overwrites
    // its fields.
    return flush();
}

bool VgmWriter::write(const opl2::BusWrite& write) {
    // An address strobe produces no command and moves no time; its wait becomes part of the one
    // before the next data write.
    if (!write.data) {
        address_ = write.value;
        return true;
    }
    const uint64_t at = vgmSampleAt(write.clock);
    // The difference is unsigned, so a write with an earlier clock than the last would turn into
    // an enormous wait.
    appendWait(bytes_, at - position_);
    position_ = at;
    bytes_.push_back(Ym3812Write);
    bytes_.push_back(address_);
    bytes_.push_back(write.value);
    // The size is tested after appending, so a block can run a little past BlockBytes. True may
    // mean only that the write is buffered; an output failure shows at a flush.
    return bytes_.size() < BlockBytes || flush();
}

bool VgmWriter::finish(uint64_t endClock, const VgmTags& tags) {
    const uint64_t total = vgmSampleAt(endClock);
    appendWait(bytes_, total - position_);
    position_ = total;
    bytes_.push_back(EndOfData);
    // Taken before the tag is appended, so it is the tag's own place in the file.
    const uint64_t gd3At = written_ + bytes_.size();
    const std::vector<uint8_t> tag = gd3Tag(tags);
    bytes_.insert(bytes_.end(), tag.begin(), tag.end());
    if (!flush()) return false;

    uint8_t field[4];
    auto place = [&](size_t at, uint64_t value) {
        for (int i = 0; i < 4; ++i) field[i] = uint8_t(value >> (8 * i));
        return output_.overwrite(at, field, sizeof(field));
    };
    // Written only after the flush, when `written_` is the full file length. Both offsets count
    // from their own field, not from the start of the file.
    return ok_ = place(EndOfFileField, written_ - EndOfFileField) && place(Gd3Field, gd3At - Gd3Field) &&
                 place(TotalSamplesField, total);
}

bool VgmWriter::flush() {
    // Once an append fails, `ok_` stays false and nothing more is appended. The buffer is still
    // emptied, so later writes do not pile up in memory.
    if (ok_ && !bytes_.empty()) ok_ = output_.append(bytes_.data(), bytes_.size());
    written_ += bytes_.size();
    bytes_.clear();
    return ok_;
}

std::vector<uint8_t> buildVgmFile(const opl2::RegisterLog& log, const VgmTags& tags) {
    MemoryOutput memory;
    VgmWriter writer(memory);
    writer.begin();
    for (const opl2::BusWrite& write : log.writes) writer.write(write);
    writer.finish(log.endClock, tags);
    return std::move(memory.bytes());
}

}  // namespace render
