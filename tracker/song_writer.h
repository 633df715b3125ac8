#pragma once
// The song file writer of the tracker's save command: the version 8 layout, in file order.
//
// A file is only recognisable as a song file once it is complete: the head is written with its
// signature blanked, and the signature goes in last. A save that stops half-way (a full disk)
// leaves a file that the reader rejects as damaged instead of one that looks like a good song.
//
// Patterns are written as their slots hold them: `packedSize` bytes of `data` each, so the save
// command packs every pattern into its slot before writing the body.

#include "engine/song/song.h"
#include "platform/dos/files.h"

enum class SaveResult : uint8_t {
    Saved,
    CannotCreate,  // the file cannot be created (an invalid name); nothing was written
    WriteFailed,   // a write fell short or failed, or the song cannot be written as it stands
};

// Whether the song can be written so that it reads back: at most 64 patterns, each slot holding
// one whole packed pattern, an array for every kind with instruments, a text below 64 KB.
bool isWritableSong(const Song& song);

// The song file starts at the beginning of the file (a file just created).
// The 64-byte head: blanked signature, the name, the track instruments.
bool writeSongHead(dos::Handle file, const Song& song);
// Everything after the head: header block, order list, instruments, patterns, text block; then
// the signature at the start of the file. The file position ends after the text block. False,
// writing nothing, for a song that isWritableSong() refuses.
bool writeSongBody(dos::Handle file, const Song& song);
// Head and body.
bool writeSong(dos::Handle file, const Song& song);

// Creates (or truncates) the file, writes the song and closes the file. A song that cannot be
// written is refused before the file is touched.
SaveResult saveSong(const char* fileName, const Song& song);
