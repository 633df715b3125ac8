// Writing a song file, version 8.

#include "tracker/song_writer.h"

#include "engine/song/song_file_format.h"

#include <cstring>

using namespace songfile;

namespace {

// Stores the code when the caller gave a place for it and returns false in every case, so a
// failing step is reported and returned in one expression.
bool fail(dos::ErrorCode* error, dos::ErrorCode code) {
    if (error) *error = code;
    return false;
}

// A zero count succeeds before the DOS call, so a null pointer may come with it, as for a kind
// without instruments or a song without text. A write that reports no error but moves fewer bytes
// than asked counts as DiskFull.
bool writeExact(dos::Handle file, const void* data, size_t count, dos::ErrorCode* error) {
    if (count == 0) return true;
    size_t done = 0;
    const dos::ErrorCode result = dos::writeFile(file, data, count, done);
    if (result != dos::ErrorCode::None) return fail(error, result);
    return done == count || fail(error, dos::ErrorCode::DiskFull);
}

// The cast keeps the low 16 bits, so the value must already fit: a length of 65536 would be stored
// as 0.
bool writeSizeWord(dos::Handle file, size_t value, dos::ErrorCode* error) {
    uint8_t word[2];
    writeWord(word, static_cast<uint16_t>(value));
    return writeExact(file, word, sizeof(word), error);
}

bool seekExact(dos::Handle file, int64_t offset, dos::ErrorCode* error) {
    int64_t position = 0;
    const dos::ErrorCode result = dos::seekFile(file, offset, dos::SeekOrigin::Start, position);
    return result == dos::ErrorCode::None || fail(error, result);
}

bool isDirectoryEnd(char c) { return c == '\\' || c == '/' || c == ':'; }

// No text and an empty text both give 0; the text flag in the header tells them apart.
size_t textLength(const Song& song) { return song.songText() ? std::strlen(song.songText()) : 0; }

}  // namespace

bool isWritableSong(const Song& song) {
    if (song.patternCount > MaxPatterns) return false;
    for (int k = 0; k < InstrumentKindCount; ++k) {
        if (song.instrumentCounts[static_cast<size_t>(k)] != 0 && !song.instruments[static_cast<size_t>(k)]) return false;
    }
    // The mode decides how a packed pattern is measured, so it must be set before this check. An
    // extent of 0 refuses the song; slots from patternCount on are not looked at.
    const bool percussive = isPercussive(song.songMode);
    for (int i = 0; i < song.patternCount; ++i) {
        const PatternSlot& slot = song.patterns[static_cast<size_t>(i)];
        if (!slot.data || packedPatternExtent(percussive, slot.data, slot.packedSize) == 0) return false;
    }
    return textLength(song) <= 0xFFFF;
}

bool writeSongHead(dos::Handle file, const Song& song, dos::ErrorCode* error) {
    uint8_t head[HeadSize] = {};
    // Bytes 0..14 stay zero until the whole file is written (see writeSongBody).
    std::memcpy(head + NameOffset, song.name(), NameSize);
    std::memcpy(head + TrackInstrumentsOffset, song.trackInstruments.data(), song.trackInstruments.size());
    return writeExact(file, head, sizeof(head), error);
}

bool writeSongBody(dos::Handle file, const Song& song, dos::ErrorCode* error) {
    if (!isWritableSong(song)) return fail(error, dos::ErrorCode::InvalidFunction);

    // Bytes with no assignment below are stored as 0. Tempo and CI speed keep their low byte, so a
    // value of 300 would be stored as 44.
    uint8_t header[HeaderSize] = {};
    header[PatternCountAt] = song.patternCount;
    header[TempoAt] = static_cast<uint8_t>(song.tempo & 0xFF);
    std::memcpy(header + CountsAt, song.instrumentCounts.data(), song.instrumentCounts.size());
    header[SongModeAt] = static_cast<uint8_t>(static_cast<uint16_t>(song.songMode) & 0xFF);
    header[VersionAt] = FormatVersion;
    header[TrackInstrumentsFlagAt] = static_cast<uint8_t>(song.useTrackInstruments & 1);
    header[SlideEveryTickAt] = static_cast<uint8_t>(song.slideEveryTick & 1);
    header[CiSpeedAt] = static_cast<uint8_t>(song.ciSpeed & 0xFF);
    header[TextFlagAt] = song.songText() ? 1 : 0;
    if (!writeExact(file, header, sizeof(header), error)) return false;
    // The whole order array is written, unused entries included, so the instruments start at a
    // fixed offset.
    if (!writeExact(file, song.orders.data(), song.orders.size(), error)) return false;

    for (int k = 0; k < InstrumentKindCount; ++k) {
        const size_t bytes = song.instrumentCounts[static_cast<size_t>(k)] *
                             instrumentRecordSize(static_cast<InstrumentKind>(k));
        if (!writeExact(file, song.instruments[static_cast<size_t>(k)], bytes, error)) return false;
    }
    for (int i = 0; i < song.patternCount; ++i) {
        const PatternSlot& slot = song.patterns[static_cast<size_t>(i)];
        if (!writeSizeWord(file, slot.packedSize, error) || !writeExact(file, slot.data, slot.packedSize, error))
            return false;
    }
    const size_t length = textLength(song);
    if (!writeSizeWord(file, length, error) || !writeExact(file, song.songText(), length, error)) return false;

    // Only now does the file become a song file.
    int64_t end = 0;
    // The end is noted before seeking back, so that the last seek can return there. For a song of
    // 226 bytes the signature goes to offset 0 and the position then returns to 226.
    if (const dos::ErrorCode result = dos::tellFile(file, end); result != dos::ErrorCode::None)
        return fail(error, result);
    return seekExact(file, 0, error) && writeExact(file, Signature, SignatureSize, error) &&
           seekExact(file, end, error);
}

bool writeSong(dos::Handle file, const Song& song, dos::ErrorCode* error) {
    // Refusing here, before the head, keeps an unwritable song from leaving 64 bytes behind; the
    // check in writeSongBody would come too late for that.
    if (!isWritableSong(song)) return fail(error, dos::ErrorCode::InvalidFunction);
    return writeSongHead(file, song, error) && writeSongBody(file, song, error);
}

// After a successful commit() neither a handle nor a temporary name is left, so this does nothing.
SongFileReplacement::~SongFileReplacement() { abandon(); }

SaveResult SongFileReplacement::create(const char* fileName) {
    abandon();
    error_ = dos::ErrorCode::None;
    const size_t length = fileName ? std::strlen(fileName) : 0;
    // A name that ends in a directory names no file.
    if (length == 0 || length > MaxFileNameLength || isDirectoryEnd(fileName[length - 1])) {
        error_ = dos::ErrorCode::PathNotFound;
        return SaveResult::CannotCreate;
    }
    std::memcpy(name_, fileName, length + 1);

    // An existing file must be one that could be written over; a device is written in place.
    dos::Handle probe = dos::InvalidHandle;
    // The read attempt finds out whether the file exists: only FileNotFound lets creation go on
    // without an old file.
    const dos::ErrorCode found = dos::openFile(name_, dos::OpenMode::Read, probe);
    if (found == dos::ErrorCode::None) {
        dos::closeFile(probe);
        if (const dos::ErrorCode e = dos::openFile(name_, dos::OpenMode::Write, probe); e != dos::ErrorCode::None) {
            error_ = e;
            return SaveResult::CannotCreate;
        }
        uint16_t information = 0;
        if (dos::deviceInformation(probe, information) == dos::ErrorCode::None && (information & dos::DeviceBit)) {
            // The probe handle becomes the output handle and stays open. inPlace_ makes commit()
            // skip the rename and abandon() skip the deletion.
            handle_ = probe;
            inPlace_ = true;
            return SaveResult::Saved;
        }
        dos::closeFile(probe);
    } else if (found != dos::ErrorCode::FileNotFound) {
        error_ = found;  // a directory of that name, or a path that leads nowhere
        return SaveResult::CannotCreate;
    }

    // Counts back to just after the last separator: for C:\SONGS\A.QSG it ends as 9. The temporary
    // file then shares the target's directory, so the rename stays within it.
    size_t directory = length;
    while (directory > 0 && !isDirectoryEnd(name_[directory - 1])) --directory;
    std::memcpy(temporary_, name_, directory);
    temporary_[directory] = 0;
    if (const dos::ErrorCode e = dos::createTemporaryFile(temporary_, sizeof(temporary_), handle_);
        e != dos::ErrorCode::None) {
        // The buffer was filled with the directory, so it is cleared to keep abandon() from
        // deleting by that name.
        temporary_[0] = 0;
        handle_ = dos::InvalidHandle;
        error_ = e;
        return SaveResult::CannotCreate;
    }
    return SaveResult::Saved;
}

SaveResult SongFileReplacement::commit() {
    if (handle_ == dos::InvalidHandle) {
        error_ = dos::ErrorCode::InvalidHandle;
        return SaveResult::WriteFailed;
    }
    // The file is closed even when the commit fails, and the first of the two errors is kept. The
    // rename waits for both to succeed, so the old file is replaced only by data already
    // committed.
    dos::ErrorCode result = dos::commitFile(handle_);
    const dos::ErrorCode closed = dos::closeFile(handle_);
    handle_ = dos::InvalidHandle;
    if (result == dos::ErrorCode::None) result = closed;
    if (result == dos::ErrorCode::None && !inPlace_) result = dos::renameFile(temporary_, name_);
    if (result != dos::ErrorCode::None) {
        error_ = result;
        abandon();
        return SaveResult::WriteFailed;
    }
    temporary_[0] = 0;
    inPlace_ = false;
    return SaveResult::Saved;
}

void SongFileReplacement::abandon() {
    if (handle_ != dos::InvalidHandle) dos::closeFile(handle_);
    handle_ = dos::InvalidHandle;
    // Comes after the close above. A cleared name means there is nothing to delete, so calling
    // this again has no effect.
    if (!inPlace_ && temporary_[0]) dos::deleteFile(temporary_);
    temporary_[0] = 0;
    inPlace_ = false;
}

SaveResult saveSong(const char* fileName, const Song& song, dos::ErrorCode* error) {
    if (!isWritableSong(song)) {
        fail(error, dos::ErrorCode::InvalidFunction);
        return SaveResult::WriteFailed;
    }
    SongFileReplacement file;
    SaveResult result = file.create(fileName);
    if (result == SaveResult::Saved) {
        dos::ErrorCode written = dos::ErrorCode::None;
        if (writeSong(file.handle(), song, &written)) {
            result = file.commit();
        } else {
            file.noteError(written);
            result = SaveResult::WriteFailed;
        }
    }
    // On success `error` keeps the value it had.
    if (result != SaveResult::Saved) fail(error, file.error());
    return result;
}
