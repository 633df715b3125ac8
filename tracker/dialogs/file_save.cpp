// Saving the song: the name, the question before an existing file is written over, and the
// file written beside the old one while the engine is paused over the packed blocks.

#include "tracker/dialogs/file_dialogs.h"

#include "tracker/dialogs/file_messages.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/command_line.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/song_writer.h"

#include <cstring>

namespace tracker {

namespace {

bool fileExists(const char* name) {
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(name, dos::OpenMode::Read, file) != dos::ErrorCode::None) return false;
    dos::closeFile(file);
    return true;
}

// Why a file could not be made or written, as the user reads it.
FileMessage messageFor(dos::ErrorCode error, bool creating) {
    switch (error) {
    case dos::ErrorCode::DiskFull: return FileMessage::DiskFull;
    case dos::ErrorCode::AccessDenied: return FileMessage::AccessDenied;
    case dos::ErrorCode::FileNotFound:
    case dos::ErrorCode::PathNotFound:
    case dos::ErrorCode::InvalidDrive: return creating ? FileMessage::InvalidFileName : FileMessage::WriteError;
    default: return FileMessage::WriteError;
    }
}

// Each pattern block packed in place (through the file work buffer), as the file stores it.
void packPatterns() {
    const size_t bytes = patternBytes(percussiveSong());
    for (int p = 0; p < song.patternCount; ++p) {
        std::memcpy(buffers.fileWork, patternBlock(p), bytes);
        song.packPattern(p, buffers.fileWork, false);
    }
}

// And unpacked again, each block at its full unpacked length.
void unpackPatterns() {
    const size_t bytes = patternBytes(percussiveSong());
    for (int p = 0; p < song.patternCount; ++p) {
        if (song.unpackPattern(p, buffers.fileWork)) std::memcpy(patternBlock(p), buffers.fileWork, bytes);
        headerCopy.patterns[size_t(p)].packedSize = uint16_t(PatternLines * editor.lineBytes);
    }
    song.copyFieldsFrom(headerCopy);
}

}  // namespace

void saveSongDialog() {
    char* const name = editor.songFileName;
    const int length = promptForFileName("Enter filename to save:", false, name, SongFileNameSize);
    if (length <= 0) {
        closeWindow();
        return;
    }
    normaliseName(name);
    const bool named = applyDefaultExtension(name, SongFileNameSize);
    closeWindow();
    if (!named) {
        showFileMessage(FileMessage::InvalidFileName);
        return;
    }
    if (fileExists(name) && !askOverwrite()) return;

    SongFileReplacement file;
    if (file.create(name) != SaveResult::Saved) {
        showFileMessage(messageFor(file.error(), true));
        return;
    }
    // The engine plays from the blocks: it holds still while they are packed.
    song.copyFieldsFrom(headerCopy);
    const bool playing = engine.isPlaying();
    if (playing) engine.pausePlaying();
    packPatterns();
    dos::ErrorCode error = dos::ErrorCode::None;
    const bool written = writeSong(file.handle(), song, &error);
    unpackPatterns();
    if (playing) engine.resumePlaying();

    // Only a file that is whole on the disk replaces the old one; otherwise the song stays unsaved.
    if (!written) {
        file.noteError(error);
        file.abandon();
        showFileMessage(messageFor(error, false));
        return;
    }
    if (file.commit() != SaveResult::Saved) {
        showFileMessage(messageFor(file.error(), false));
        return;
    }
    editor.songSaved = 1;
    editor.instrumentsSaved = 1;
}

}  // namespace tracker
