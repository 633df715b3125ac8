// Writing a song file, version 8.

#include "tracker/song_writer.h"

#include "engine/song/song_file_format.h"

#include <cstring>

using namespace songfile;

namespace {

// A count of zero succeeds without touching `data`, which is null for an instrument kind without
// records and for a song without text. A call that reports no error but wrote fewer bytes still
// counts as a failure, as on a full disk.
bool writeExact(dos::Handle file, const void* data, size_t count) {
    if (count == 0) return true;
    size_t done = 0;
    return dos::writeFile(file, data, count, done) == dos::ErrorCode::None && done == count;
}

// The cast drops anything above 16 bits, so callers must keep the value within 0xFFFF; for the
// text, isWritableSong() sees to that.
bool writeSizeWord(dos::Handle file, size_t value) {
    uint8_t word[2];
    writeWord(word, static_cast<uint16_t>(value));
    return writeExact(file, word, sizeof(word));
}

size_t textLength(const Song& song) { return song.songText() ? std::strlen(song.songText()) : 0; }

}  // namespace

bool isWritableSong(const Song& song) {
    if (song.patternCount > MaxPatterns) return false;
    for (int k = 0; k < InstrumentKindCount; ++k) {
        // An array is required only where the count is not zero.
        if (song.instrumentCounts[static_cast<size_t>(k)] != 0 && !song.instruments[static_cast<size_t>(k)]) return false;
    }
    const bool percussive = isPercussive(song.songMode);
    for (int i = 0; i < song.patternCount; ++i) {
        const PatternSlot& slot = song.patterns[static_cast<size_t>(i)];
        // An extent of 0 means that the slot's bytes do not form a whole pattern within
        // packedSize.
        if (!slot.data || packedPatternExtent(percussive, slot.data, slot.packedSize) == 0) return false;
    }
    return textLength(song) <= 0xFFFF;
}

bool writeSongHead(dos::Handle file, const Song& song) {
    uint8_t head[HeadSize] = {};
    // Bytes 0..14 stay zero until the whole file is written (see writeSongBody).
    std::memcpy(head + NameOffset, song.name(), NameSize);
    std::memcpy(head + TrackInstrumentsOffset, song.trackInstruments.data(), song.trackInstruments.size());
    return writeExact(file, head, sizeof(head));
}

bool writeSongBody(dos::Handle file, const Song& song) {
    // Checked again here because the body can be written on its own, after a separate
    // writeSongHead(). The file must then stand right behind the head.
    if (!isWritableSong(song)) return false;

    uint8_t header[HeaderSize] = {};
    header[PatternCountAt] = song.patternCount;
    header[TempoAt] = static_cast<uint8_t>(song.tempo & 0xFF);
    std::memcpy(header + CountsAt, song.instrumentCounts.data(), song.instrumentCounts.size());
    header[SongModeAt] = static_cast<uint8_t>(static_cast<uint16_t>(song.songMode) & 0xFF);
    header[VersionAt] = FormatVersion;
    header[TrackInstrumentsFlagAt] = static_cast<uint8_t>(song.useTrackInstruments & 1);
    header[SlideEveryTickAt] = static_cast<uint8_t>(song.slideEveryTick & 1);
    header[CiSpeedAt] = static_cast<uint8_t>(song.ciSpeed & 0xFF);
    // Tells an empty text from no text; both are written with a length of 0.
    header[TextFlagAt] = song.songText() ? 1 : 0;
    if (!writeExact(file, header, sizeof(header))) return false;
    if (!writeExact(file, song.orders.data(), song.orders.size())) return false;

    for (int k = 0; k < InstrumentKindCount; ++k) {
        const size_t bytes = song.instrumentCounts[static_cast<size_t>(k)] *
                             instrumentRecordSize(static_cast<InstrumentKind>(k));
        // The record counts in the header are what tells a reader where one kind ends and the next
        // begins, so the order of the kinds must not change.
        if (!writeExact(file, song.instruments[static_cast<size_t>(k)], bytes)) return false;
    }
    for (int i = 0; i < song.patternCount; ++i) {
        const PatternSlot& slot = song.patterns[static_cast<size_t>(i)];
        if (!writeSizeWord(file, slot.packedSize) || !writeExact(file, slot.data, slot.packedSize)) return false;
    }
    const size_t length = textLength(song);
    if (!writeSizeWord(file, length) || !writeExact(file, song.songText(), length)) return false;

    // Only now does the file become a song file.
    int64_t end = 0;
    int64_t position = 0;
    // The chain stops at the first failure, so the signature is written only once everything
    // before it succeeded. It replaces the zero bytes left in the head and does not move what
    // follows; the last seek returns to the remembered end.
    return dos::tellFile(file, end) == dos::ErrorCode::None &&
           dos::seekFile(file, 0, dos::SeekOrigin::Start, position) == dos::ErrorCode::None &&
           writeExact(file, Signature, SignatureSize) &&
           dos::seekFile(file, end, dos::SeekOrigin::Start, position) == dos::ErrorCode::None;
}

bool writeSong(dos::Handle file, const Song& song) {
    // The check comes first so that a refused song does not leave a lone head in the file.
    return isWritableSong(song) && writeSongHead(file, song) && writeSongBody(file, song);
}

SaveResult saveSong(const char* fileName, const Song& song) {
    if (!isWritableSong(song)) return SaveResult::WriteFailed;
    dos::Handle file = dos::InvalidHandle;
    if (dos::createFile(fileName, file) != dos::ErrorCode::None) return SaveResult::CannotCreate;
    const bool written = writeSong(file, song);
    // Closing happens after a failed write too, so the handle is not leaked, and a failed close
    // makes the save fail. The incomplete file stays on disk without its signature.
    const bool closed = dos::closeFile(file) == dos::ErrorCode::None;
    return written && closed ? SaveResult::Saved : SaveResult::WriteFailed;
}
