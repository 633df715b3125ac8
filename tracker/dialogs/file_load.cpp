// Loading a song: the name, the test that the file is there, the file read aside into a song
// of its own, and the song taken into the tracker's blocks and banks once it was read whole.

#include "tracker/dialogs/file_dialogs.h"

#include "tracker/dialogs/file_messages.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/command_line.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>

namespace tracker {

namespace {

constexpr uint8_t ScreenAttribute = 0x10;

// The attached storage has room for whatever a file can hold: the counts are 8-bit, a pattern
// unpacks into at most one block, and the reader takes no more than 64 patterns.
static_assert(AttachedInstruments > MaxInstruments, "every count of a kind fits its bank");
static_assert(PatternBlockBytes >= PercussivePatternBytes, "every pattern fits its block");

enum class Found { Nothing, File, Device };

// Whether the name opens for reading, and as what: a device (NUL, a terminal) holds no song and
// may never end or wait for input, so it is not read.
Found findFile(const char* name) {
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(name, dos::OpenMode::Read, file) != dos::ErrorCode::None) return Found::Nothing;
    uint16_t information = 0;
    const bool device = dos::deviceInformation(file, information) != dos::ErrorCode::None ||
                        (information & dos::DeviceBit) != 0;
    dos::closeFile(file);
    return device ? Found::Device : Found::File;
}

// The new song with the instruments cleared, then everything that `read` holds: its instrument
// records in the banks, its patterns unpacked in the blocks, its text, its settings.
void takeSong(Song& read) {
    stopSong();
    headerCopy.songMode = read.songMode;
    newSong(true);
    applySongModeLayout();
    engine.percussionMode = percussiveSong();
    engine.lineBytes = editor.lineBytes;
    engine.trackCount = editor.trackCount;

    for (int kind = 0; kind < InstrumentKindCount; ++kind) {
        const size_t k = size_t(kind);
        const size_t count = read.instrumentCounts[k];
        if (count == 0 || !headerCopy.instruments[k] || !read.instruments[k]) continue;
        headerCopy.instrumentCounts[k] = uint8_t(count);
        std::memcpy(headerCopy.instruments[k], read.instruments[k], count * instrumentRecordSize(InstrumentKind(kind)));
    }
    const uint8_t patterns = read.patternCount <= MaxPatterns ? read.patternCount : uint8_t(MaxPatterns);
    for (int p = 0; p < patterns; ++p) read.unpackPattern(p, patternBlock(p));
    for (PatternSlot& slot : headerCopy.patterns) slot.packedSize = uint16_t(PatternLines * editor.lineBytes);
    headerCopy.patternCount = patterns;

    headerCopy.orders = read.orders;
    headerCopy.lastOrder = read.lastOrder;
    headerCopy.trackInstruments = read.trackInstruments;
    headerCopy.tempo = read.tempo;
    headerCopy.version = read.version;
    headerCopy.useTrackInstruments = read.useTrackInstruments;
    headerCopy.slideEveryTick = 1;  // the tracker's portamento steps on every tick
    headerCopy.ciSpeed = read.ciSpeed;
    std::memcpy(headerCopy.name, read.SongFields::name, sizeof headerCopy.name);
    headerCopy.name[SongNameLength] = 0;
    // The text changes hands: the song's own storage lets go of it.
    headerCopy.songText = read.SongFields::songText;
    read.SongFields::songText = nullptr;

    song.copyFieldsFrom(headerCopy);
}

}  // namespace

bool loadSongDialog(const char* fileName) {
    char name[SongFileNameSize] = {};
    if (!fileName || !fileName[0]) {
        std::memcpy(name, editor.songFileName, SongFileNameSize);
        name[SongFileNameSize - 1] = 0;
        const int length = promptForFileName("Enter filename to load:", editor.songSaved == 0, name, sizeof name);
        if (length <= 0) {
            closeWindow();
            return false;
        }
        normaliseName(name);
        closeWindow();
    } else if (std::strlen(fileName) < sizeof name) {
        std::memcpy(name, fileName, std::strlen(fileName) + 1);
    } else {
        // Longer than the name storage: cut, it would name another file.
        showFileMessage(FileMessage::InvalidFileName);
        return false;
    }
    if (!applyDefaultExtension(name, sizeof name)) {
        showFileMessage(FileMessage::InvalidFileName);
        return false;
    }
    const Found found = findFile(name);
    if (found == Found::Nothing) {
        showFileMessage(FileMessage::FileNotFound);
        return false;
    }
    if (found == Found::Device) {
        showFileMessage(FileMessage::NotASongFile);
        return false;
    }

    Song read(EngineLink::Unlinked);
    read.load(name, HscMode::ByName, true);
    const ErrorCode result = read.lastError();
    if (result == ErrorCode::NotFound) {
        showFileMessage(FileMessage::FileNotFound);
        return false;
    }
    if (result != ErrorCode::None && result != ErrorCode::NewerVersion) {
        // Damaged, foreign, or too big for the memory: the song in memory stays as it was.
        showFileMessage(FileMessage::NotASongFile);
        return false;
    }
    takeSong(read);
    if (result == ErrorCode::NewerVersion) showVersionWarning();

    clearScreen(ScreenAttribute);
    drawFullScreen();
    std::memcpy(editor.songFileName, name, sizeof name);
    song.copyFieldsTo(headerCopy);
    engine.percussionMode = percussiveSong();
    chip.setPercussionMode(percussiveSong() ? 1 : 0);
    return true;
}

}  // namespace tracker
