/*
 * Builds the inputs of the song tests and compares their results. Song file images are assembled
 * in memory from separately adjustable parts, so a header can be made to disagree with the data
 * behind it, and then written to a scratch folder for loading. Pattern data comes from a seeded
 * generator, which gives the same bytes on each run, and can be passed through the library's
 * packer. Storage is allocated through the far allocator, where the allocation gate can count
 * requests or refuse them. The gate is global state, so its lifetime must cover just the calls
 * under test.
 */
#include "engine/song/tests/song_test_support.h"

#include "engine/song/song_file_format.h"
#include "platform/dos/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace songtest {

std::string ScratchFolder::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is flushed and closed when it goes out of scope on return, so the caller can open
    // the file at once.
    return path(name);
}

Bytes ScratchFolder::read(const std::string& name) const { return readHostFile(path(name)); }

Bytes readHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators deliver raw bytes without skipping whitespace. A file that can't be
    // opened gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AllocationGate::AllocationGate(int failAt, bool failFromThereOn) {
    // The callback holds `this`, so the object must stay in place while the gate is set. Numbers
    // start at 0: failAt 2 lets requests 0 and 1 through and refuses 2, and with failFromThereOn
    // also 3 and later. The failAt >= 0 test keeps the default of -1 a pure counter even with that
    // flag.
    dos::setAllocationGate([this, failAt, failFromThereOn](size_t) {
        const int number = count_++;
        return !(number == failAt || (failFromThereOn && failAt >= 0 && number > failAt));
    });
}

// This clears the gate instead of restoring an earlier one, so gates must not be nested.
AllocationGate::~AllocationGate() { dos::setAllocationGate(nullptr); }

// The song's other fields survive because they are copied out, given new pointers and copied back.
// Existing pointers are overwritten without being freed, so the song must not own storage yet.
void attachStorage(Song& song, uint8_t fill) {
    SongFields fields;
    song.copyFieldsTo(fields);
    for (int k = 0; k < InstrumentKindCount; ++k) {
        const size_t bytes = AttachedInstruments * instrumentRecordSize(static_cast<InstrumentKind>(k));
        fields.instruments[static_cast<size_t>(k)] = dos::farAllocate(bytes);
        std::memset(fields.instruments[static_cast<size_t>(k)], fill, bytes);
    }
    for (PatternSlot& slot : fields.patterns) {
        // Each block has room for the larger layout, so the song mode may change after attaching.
        // A packedSize of 0 marks a block that is attached but holds no pattern.
        slot.data = static_cast<uint8_t*>(dos::farAllocate(MaxPatternBytes));
        std::memset(slot.data, fill, MaxPatternBytes);
        slot.packedSize = 0;
    }
    song.copyFieldsFrom(fields);
}

Bytes samplePattern(bool percussive, uint32_t seed, int density) {
    Bytes pattern(patternBytes(percussive), 0);
    uint32_t state = seed * 2654435761u + 12345u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped before
        // the % operations use the result.
        return state >> 8;
    };
    size_t at = 0;
    const int tracks = tracksPerLine(percussive);
    for (int e = 0; e < patternEntries(percussive); ++e) {
        const int width = entryWidth(percussive, e % tracks);
        // The default density of 6 fills about 6 in 16 entries, or some 216 of the 576 in a
        // melodic pattern; 0 fills none and 16 fills all.
        if (static_cast<int>(next() % 16) < density) {
            if (width == 3) {
                const uint32_t kind = next() % 4;
                // The high half of a note byte is 1 to 12 and the low half 0 to 7, so 5 and 3 give
                // 0x53.
                pattern[at] = kind == 0 ? ReleaseNote : kind == 1 ? 0 : static_cast<uint8_t>(((next() % 12 + 1) << 4) | (next() % 8));
                pattern[at + 1] = static_cast<uint8_t>(next() % 16);
                pattern[at + 2] = static_cast<uint8_t>(next());
                if (pattern[at] == 0 && pattern[at + 1] == 0) pattern[at + 1] = 0x0C;  // stays non-empty
            } else {
                pattern[at] = static_cast<uint8_t>((next() % 2 ? PercussionHit : 0) | (next() % 16));
                pattern[at + 1] = static_cast<uint8_t>(next());
                if (pattern[at] == 0) pattern[at] = PercussionHit;
            }
        }
        // Empty entries advance the position too; their bytes are still zero from the vector's
        // construction.
        at += static_cast<size_t>(width);
    }
    return pattern;
}

Bytes packed(bool percussive, const Bytes& unpacked) {
    // The packer writes into a buffer of the largest pattern size, which is then cut to the length
    // it returns.
    Bytes out(MaxPatternBytes);
    out.resize(packPatternBytes(percussive, unpacked.data(), out.data()));
    return out;
}

OrderList SongFileImage::filledOrders(std::initializer_list<uint8_t> first) {
    OrderList orders;
    orders.fill(OrderEnd);
    std::copy(first.begin(), first.end(), orders.begin());
    return orders;
}

Bytes SongFileImage::build() const {
    using namespace songfile;
    // The part before the instruments has a fixed size and starts as zeros, so short names stay
    // padded. Instruments, patterns and text are appended after it, in that order.
    Bytes file(InstrumentsOffset, 0);
    switch (signature) {
        // The qualifier selects the signature bytes; plain Signature means the enum here.
        case Signature::Current: std::memcpy(file.data(), songfile::Signature, SignatureSize); break;
        case Signature::Old: std::memcpy(file.data(), OldSignature, OldSignatureSize); break;
        case Signature::OtherPrefix:
            std::memcpy(file.data(), songfile::Signature, SignatureSize);
            std::memcpy(file.data(), "XYZZY!?", 7);
            break;
    }
    std::memcpy(file.data() + NameOffset, name.data(), std::min(name.size(), NameSize));
    std::memcpy(file.data() + TrackInstrumentsOffset, trackInstruments, sizeof(trackInstruments));
    uint8_t* header = file.data() + HeadSize;
    header[PatternCountAt] = patternCount.value_or(static_cast<uint8_t>(patterns.size()));
    header[TempoAt] = tempo;
    std::memcpy(header + CountsAt, counts, sizeof(counts));
    header[SongModeAt] = songMode;
    header[VersionAt] = version;
    header[TrackInstrumentsFlagAt] = byte74;
    header[SlideEveryTickAt] = byte75;
    header[CiSpeedAt] = ciSpeed;
    header[TextFlagAt] = textFlag.value_or(text ? 1 : 0);
    std::memcpy(file.data() + OrdersOffset, orders.data(), orders.size());
    file.insert(file.end(), instrumentBytes.begin(), instrumentBytes.end());
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (version >= PackedPatternsFrom) {
            uint16_t size = static_cast<uint16_t>(patterns[i].size());
            // The override changes only the stored size word. The pattern's bytes still follow in
            // full, which lets a test build a file whose sizes don't match.
            if (i < sizeWords.size() && sizeWords[i]) size = *sizeWords[i];
            // The low byte comes first: a size of 300, or 0x012C, is stored as 0x2C, 0x01.
            file.push_back(static_cast<uint8_t>(size & 0xFF));
            file.push_back(static_cast<uint8_t>(size >> 8));
        }
        file.insert(file.end(), patterns[i].begin(), patterns[i].end());
    }
    // A length word can be written without any text. With the text "abc" and no override, the
    // bytes are 3, 0 and the three letters, with no terminator.
    if (text || textLength) {
        const uint16_t length = textLength.value_or(static_cast<uint16_t>(text ? text->size() : 0));
        file.push_back(static_cast<uint8_t>(length & 0xFF));
        file.push_back(static_cast<uint8_t>(length >> 8));
        if (text) file.insert(file.end(), text->begin(), text->end());
    }
    return file;
}

std::vector<Bytes> unpackedPatterns(const Song& song) {
    std::vector<Bytes> result;
    for (int i = 0; i < song.patternCount; ++i) {
        Bytes pattern(patternBytes(isPercussive(song.songMode)));
        // A failed unpack is reported but still adds its buffer, so result indices keep matching
        // pattern numbers.
        EXPECT_TRUE(song.unpackPattern(i, pattern.data()));
        result.push_back(pattern);
    }
    return result;
}

void expectSameSong(const SongFields& expected, const SongFields& actual) {
    EXPECT_EQ(expected.instrumentCounts, actual.instrumentCounts);
    for (int k = 0; k < InstrumentKindCount; ++k) {
        const size_t bytes = expected.instrumentCounts[static_cast<size_t>(k)] *
                             instrumentRecordSize(static_cast<InstrumentKind>(k));
        // For a kind with no records the pointers don't matter and may be null, so they are not
        // compared.
        if (bytes == 0) continue;
        ASSERT_NE(actual.instruments[static_cast<size_t>(k)], nullptr) << "kind " << k;
        EXPECT_EQ(std::memcmp(expected.instruments[static_cast<size_t>(k)], actual.instruments[static_cast<size_t>(k)], bytes), 0)
            << "instruments of kind " << k;
    }
    EXPECT_EQ(expected.patternCount, actual.patternCount);
    EXPECT_EQ(expected.orders, actual.orders);
    EXPECT_EQ(expected.trackInstruments, actual.trackInstruments);
    // Both counts limit the loop, so a mismatch already reported above doesn't lead to comparing
    // slots that only one song uses.
    for (int i = 0; i < expected.patternCount && i < actual.patternCount; ++i) {
        const PatternSlot& a = expected.patterns[static_cast<size_t>(i)];
        const PatternSlot& b = actual.patterns[static_cast<size_t>(i)];
        // ASSERT leaves this function at once, which keeps memcmp from running with a wrong length
        // or a null pointer; the calling test itself goes on.
        ASSERT_EQ(a.packedSize, b.packedSize) << "pattern " << i;
        ASSERT_NE(b.data, nullptr) << "pattern " << i;
        EXPECT_EQ(std::memcmp(a.data, b.data, a.packedSize), 0) << "pattern " << i;
    }
    EXPECT_EQ(expected.songMode, actual.songMode);
    EXPECT_EQ(expected.tempo, actual.tempo);
    EXPECT_EQ(expected.useTrackInstruments, actual.useTrackInstruments);
    EXPECT_EQ(expected.slideEveryTick, actual.slideEveryTick);
    EXPECT_EQ(expected.ciSpeed, actual.ciSpeed);
    EXPECT_EQ(std::memcmp(expected.name, actual.name, sizeof(expected.name)), 0);
    // Text must be present in both songs or in neither before the strings are compared.
    ASSERT_EQ(expected.songText == nullptr, actual.songText == nullptr);
    if (expected.songText) {
        EXPECT_STREQ(expected.songText, actual.songText);
    }
}

}  // namespace songtest
