#pragma once
// The song file writer of the tracker's save command: the version 8 layout, in file order.
//
// A file is only recognisable as a song file once it is complete: the head is written with its
// signature blanked, and the signature goes in last. A save that stops half-way (a full disk)
// leaves a file that the reader rejects as damaged instead of one that looks like a good song.
//
// Saving never truncates the old file first: the song goes into a new file beside it, which is
// committed to the disk and then takes the old one's name in one step. A save that fails
// leaves the old file as it was and removes the new one. Only a device (NUL, a host character
// device) is written in place, as there is nothing to keep.
//
// Patterns are written as their slots hold them: `packedSize` bytes of `data` each, so the save
// command packs every pattern into its slot before writing the body.

#include "engine/song/song.h"
#include "platform/dos/files.h"

enum class SaveResult : uint8_t {
    Saved,
    CannotCreate,  // the file cannot be created (an invalid name, a directory that refuses it);
                   // nothing was written
    WriteFailed,   // a write fell short or failed, or the song cannot be written as it stands
};

// Whether the song can be written so that it reads back: at most 64 patterns, each slot holding
// one whole packed pattern, an array for every kind with instruments, a text below 64 KB.
bool isWritableSong(const Song& song);

// The song file starts at the beginning of the file (a file just created). Each returns false
// after a write that failed or fell short, with its DOS error in `error` when one is given
// (DiskFull for a short write).
// The 64-byte head: blanked signature, the name, the track instruments.
bool writeSongHead(dos::Handle file, const Song& song, dos::ErrorCode* error = nullptr);
// Everything after the head: header block, order list, instruments, patterns, text block; then
// the signature at the start of the file. The file position ends after the text block. False,
// writing nothing, for a song that isWritableSong() refuses.
bool writeSongBody(dos::Handle file, const Song& song, dos::ErrorCode* error = nullptr);
// Head and body.
bool writeSong(dos::Handle file, const Song& song, dos::ErrorCode* error = nullptr);

// A song file written beside the file it replaces:
//
//     SongFileReplacement file;
//     if (file.create(name) == SaveResult::Saved && writeSong(file.handle(), song))
//         result = file.commit();
//
// An object destroyed before commit() removes what it wrote.
class SongFileReplacement {
public:
    SongFileReplacement() = default;
    ~SongFileReplacement();
    SongFileReplacement(const SongFileReplacement&) = delete;
    SongFileReplacement& operator=(const SongFileReplacement&) = delete;

    // Opens the new file in the directory of `fileName` (a DOS path of at most
    // MaxFileNameLength characters). CannotCreate when the name's directory is missing or
    // refuses a new file, when the name is a directory, or when an existing file of that name
    // cannot be written; error() tells which.
    SaveResult create(const char* fileName);
    dos::Handle handle() const { return handle_; }
    // Commits the new file to the disk, closes it and gives it the name, replacing the old
    // file. WriteFailed (the old file kept, the new one removed) when any of that fails.
    SaveResult commit();
    // Closes and removes the new file (nothing when there is none).
    void abandon();
    // Records a failed write, for error().
    void noteError(dos::ErrorCode error) { error_ = error; }
    // The DOS error of the last failure.
    dos::ErrorCode error() const { return error_; }

    static constexpr size_t MaxFileNameLength = 127;

private:
    dos::Handle handle_ = dos::InvalidHandle;
    bool inPlace_ = false;  // a device, written directly
    char name_[MaxFileNameLength + 1] = {};
    char temporary_[MaxFileNameLength + 1 + 9] = {};
    dos::ErrorCode error_ = dos::ErrorCode::None;
};

// Writes the song under that name as described above and returns how it went. A song that
// cannot be written is refused before any file is touched. `error`, when given, receives the
// DOS error of a failure.
SaveResult saveSong(const char* fileName, const Song& song, dos::ErrorCode* error = nullptr);
