// Loading a song: identification of the file and the native reader for versions 1 to 8 (and
// newer ones, read with the version 8 layout and reported as NewerVersion).

#include "engine/song/file_input.h"
#include "engine/song/song.h"
#include "engine/song/song_file_format.h"

#include "platform/dos/memory.h"

#include <algorithm>
#include <cstring>

using namespace songfile;

namespace {

bool endsWithHscExtension(const char* fileName) {
    const size_t length = std::strlen(fileName);
    return length >= 4 && std::memcmp(fileName + length - 4, ".HSC", 4) == 0;
}

bool isSongFile(const uint8_t (&head)[IdentificationSize]) {
    if (std::memcmp(head, OldSignature, OldSignatureSize) == 0) return true;
    return std::memcmp(head + SignatureCheckedFrom, Signature + SignatureCheckedFrom,
                       SignatureSize - SignatureCheckedFrom) == 0;
}

// Reads and drops `count` bytes, so that a file cut short inside them is noticed.
bool discardBytes(dos::Handle file, size_t count) {
    uint8_t scratch[256];
    while (count > 0) {
        const size_t piece = std::min(count, sizeof(scratch));
        if (!readExact(file, scratch, piece)) return false;
        count -= piece;
    }
    return true;
}

// An unpacked pattern of an old file is packed on loading; an entry whose first byte reads as a
// run byte cannot be told apart from one and marks the file as damaged.
bool isValidUnpackedPattern(bool percussive, const uint8_t* pattern) {
    const int tracks = tracksPerLine(percussive);
    size_t at = 0;
    for (int e = 0; e < patternEntries(percussive); ++e) {
        if (pattern[at] >= RunByte) return false;
        at += static_cast<size_t>(entryWidth(percussive, e % tracks));
    }
    return true;
}

}  // namespace

bool Song::load(const char* fileName, HscMode hscMode, bool allocate) {
    lastError_ = ErrorCode::None;
    if (allocate) releaseStorage();
    if (!fileName) {
        lastError_ = ErrorCode::NotFound;
        return false;
    }
    const bool hsc = hscMode == HscMode::Always ||
                     (hscMode != HscMode::Never && endsWithHscExtension(fileName));
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(fileName, dos::OpenMode::Read, file) != dos::ErrorCode::None) {
        lastError_ = ErrorCode::NotFound;
        return false;
    }
    if (hsc) {
        importHsc(file, allocate);
    } else {
        uint8_t head[IdentificationSize];
        if (!readExact(file, head, sizeof(head)) || !isSongFile(head)) {
            dos::closeFile(file);
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
        loadNative(file, allocate);
    }
    dos::closeFile(file);
    // A newer file that could not be read completely stays reported as what went wrong.
    if (lastError_ == ErrorCode::None && version > FormatVersion) lastError_ = ErrorCode::NewerVersion;
    return lastError_ == ErrorCode::None;
}

bool Song::loadNative(dos::Handle file, bool allocate) {
    // With own storage a failed load leaves the song empty; with attached storage what was read
    // stays in the owner's buffers.
    const auto fail = [&](ErrorCode error) {
        if (allocate) releaseStorage();
        lastError_ = error;
        return false;
    };

    int64_t position = 0;
    if (!tell(file, position)) return fail(ErrorCode::Corrupt);
    const int64_t namePosition = position - static_cast<int64_t>(NameSize);
    if (allocate) releaseStorage();
    freeSongText();

    uint8_t tracks[TrackBlockSize];
    if (!readExact(file, tracks, sizeof(tracks))) return fail(ErrorCode::Corrupt);
    std::memcpy(trackInstruments.data(), tracks, trackInstruments.size());

    uint8_t header[HeaderSize];
    if (!readExact(file, header, sizeof(header))) return fail(ErrorCode::Corrupt);
    // The song has 64 pattern slots; a file that claims more is not one of ours.
    if (header[PatternCountAt] > MaxPatterns) return fail(ErrorCode::Corrupt);
    patternCount = header[PatternCountAt];
    tempo = header[TempoAt];
    std::memcpy(instrumentCounts.data(), header + CountsAt, instrumentCounts.size());
    songMode = header[SongModeAt] != 0 ? SongMode::Percussive : SongMode::Melodic;
    version = header[VersionAt];
    useTrackInstruments = version >= FlagsFrom ? (header[TrackInstrumentsFlagAt] & 1) : 0;
    slideEveryTick = version >= FlagsFrom ? (header[SlideEveryTickAt] & 1) : 0;
    ciSpeed = header[CiSpeedAt];
    if (version < CiSpeedFrom || ciSpeed < 1 || ciSpeed > 16) ciSpeed = 1;
    const bool hasText = (header[TextFlagAt] & 1) != 0;

    std::memset(SongFields::name, 0, sizeof(SongFields::name));
    if (version >= NameFrom) {
        if (!tell(file, position) || !seekTo(file, namePosition) ||
            !readExact(file, SongFields::name, NameSize) || !seekTo(file, position)) {
            return fail(ErrorCode::Corrupt);
        }
        SongFields::name[NameSize] = 0;
    }

    if (!readExact(file, orders.data(), orders.size())) return fail(ErrorCode::Corrupt);
    lastOrder = computeLastOrder(orders);

    if (!readInstruments(file, allocate) || !readPatterns(file, allocate)) return fail(lastError_);

    // A text that cannot be read leaves the song loaded without it.
    if (hasText && !readSongText(file)) return false;
    lastError_ = ErrorCode::None;
    return true;
}

bool Song::readInstruments(dos::Handle file, bool allocate) {
    for (int k = 0; k < InstrumentKindCount; ++k) {
        const auto kind = static_cast<InstrumentKind>(k);
        const size_t count = instrumentCounts[static_cast<size_t>(k)];
        if (count == 0) continue;
        const size_t recordSize = instrumentRecordSize(kind);
        void*& bank = instruments[static_cast<size_t>(k)];
        if (allocate) bank = dos::farAllocate(count * recordSize);
        if (!bank) {
            // Own storage: no memory; attached storage: the owner attached no array for the kind.
            lastError_ = ErrorCode::OutOfMemory;
            return false;
        }
        auto* records = static_cast<uint8_t*>(bank);
        if (kind == InstrumentKind::HiHat && version < FullHiHatFrom) {
            // Stored without byte 0 (ampVibEgKsrMulti).
            uint8_t stored[MaxInstruments * OldHiHatRecordSize];
            if (!readExact(file, stored, count * OldHiHatRecordSize)) {
                lastError_ = ErrorCode::Corrupt;
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                records[i * recordSize] = 0;
                std::memcpy(records + i * recordSize + 1, stored + i * OldHiHatRecordSize, OldHiHatRecordSize);
            }
            continue;
        }
        if (!readExact(file, records, count * recordSize)) {
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
    }
    return true;
}

bool Song::readPatterns(dos::Handle file, bool allocate) {
    const bool percussive = isPercussive(songMode);
    for (int i = 0; i < patternCount; ++i) {
        PatternSlot& slot = patterns[static_cast<size_t>(i)];
        if (version < PackedPatternsFrom) {
            Pattern unpacked;
            if (!readExact(file, unpacked.bytes, patternBytes(percussive)) ||
                !isValidUnpackedPattern(percussive, unpacked.bytes)) {
                lastError_ = ErrorCode::Corrupt;
                return false;
            }
            if (packPattern(i, unpacked.bytes, allocate) == 0) return false;
            continue;
        }
        uint8_t sizeWord[2];
        if (!readExact(file, sizeWord, sizeof(sizeWord))) {
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
        const size_t storedSize = readWord(sizeWord);
        // No pattern packs larger than 1792 bytes, so bytes beyond that are never needed and an
        // attached block of that size always has room for what is kept.
        const size_t keptSize = std::min(storedSize, MaxPatternBytes);
        if (keptSize == 0) {
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
        if (allocate) {
            slot.packedSize = 0;
            slot.data = static_cast<uint8_t*>(dos::farAllocate(keptSize));
        }
        if (!slot.data) {
            lastError_ = ErrorCode::OutOfMemory;
            return false;
        }
        slot.packedSize = static_cast<uint16_t>(keptSize);
        if (!readExact(file, slot.data, keptSize) || !discardBytes(file, storedSize - keptSize)) {
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
        // The engine plays straight from this data and relies on it holding a whole pattern.
        if (packedPatternExtent(percussive, slot.data, keptSize) == 0) {
            lastError_ = ErrorCode::Corrupt;
            return false;
        }
    }
    return true;
}

bool Song::readSongText(dos::Handle file) {
    uint8_t lengthWord[2];
    if (!readExact(file, lengthWord, sizeof(lengthWord))) {
        lastError_ = ErrorCode::Corrupt;
        return false;
    }
    const size_t length = readWord(lengthWord);
    auto* text = static_cast<char*>(dos::farAllocate(length + 1));
    if (!text) {
        lastError_ = ErrorCode::OutOfMemory;
        return false;
    }
    if (!readExact(file, text, length)) {
        dos::farFree(text);
        lastError_ = ErrorCode::Corrupt;
        return false;
    }
    text[length] = 0;
    SongFields::songText = text;
    return true;
}
