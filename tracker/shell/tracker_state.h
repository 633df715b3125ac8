#pragma once
// QUELL's state: the one Song, playback engine, FM chip and keyboard guard of the program, the
// editing state shared by the shell and the editors, the working copy of the song, and the
// buffers that start-up attaches. Everything here lives for the whole run.
//
// The editors edit `headerCopy`, a shallow SongFields copy of the song: its instrument banks and
// pattern blocks are the tracker's own buffers, shared with the Song and so with the engine,
// which plays straight from the blocks. In the tracker every block holds its pattern unpacked
// (64 lines of 27 or 28 bytes, a valid packed stream as it stands), so an edit is heard on the
// next pass without any copy. After every handled key the editor writes the copy into the Song
// (copyFieldsFrom).

#include "engine/fm/fm_chip.h"
#include "engine/keyboard/key_guard.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"
#include "platform/pc/interrupt_vectors.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tracker {

inline constexpr size_t SongFileNameSize = 40;  // characters with the terminating zero
inline constexpr int InstrumentBankRecords = 256;

// Buffer sizes in bytes, allocated at start-up in this order.
inline constexpr size_t WindowSaveBytes = 8000;
inline constexpr size_t PatternBlockBytes = MaxPatternBytes;  // 1792
inline constexpr size_t TrackClipboardBytes = PatternLines * 3;  // 192
inline constexpr size_t InstrumentClipboardBytes = 12;
inline constexpr size_t FileWorkBytes = 2000;

// The editors, as activeEditor numbers them.
enum ActiveEditor : uint16_t {
    PatternEditor = 1,
    InstrumentEditor = 2,
    OrderEditor = 3,
};

// What the live display box shows (playMode).
enum PlayMode : uint16_t {
    NotPlaying = 0,
    PlayingSong = 1,
    PlayingPattern = 2,
};

struct EditorState {
    // The shell.
    uint16_t activeEditor = PatternEditor;
    uint16_t songTypeRequest = 0;       // set by a confirmed clear: back to the song-type prompt
    uint16_t drawWhileKeysPending = 0;  // 0 during the full redraw; 1 lets areas skip while keys wait
    std::array<uint16_t, MaxTracks> trackOn{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint16_t clearInstrumentsOnNew = 1;
    char songFileName[SongFileNameSize] = {};
    uint16_t playOnStart = 0;  // -P
    uint16_t startOrder = 0;   // -Oxx

    // The song layout that follows songMode (applySongModeLayout).
    uint16_t trackCount = MelodicTracks;
    uint16_t lineBytes = MelodicLineBytes;

    // The pattern editor.
    uint16_t cursorPattern = 0;
    uint16_t cursorLine = 0;
    uint16_t cursorTrack = 0;
    uint16_t cursorColumn = 0;  // 0 note, 1 effect, 2 and 3 the parameter's digits
    uint16_t octave = 4;
    uint16_t add = 1;
    uint16_t editSound = 1;
    std::array<uint16_t, MaxTracks> editSoundInstrument{};
    uint16_t songSaved = 1;

    // The instrument editors.
    std::array<uint8_t, InstrumentKindCount> selectedInstrument{};
    uint16_t instrumentRow = 0;
    uint16_t instrumentDigit = 0;
    uint16_t instrumentsSaved = 1;

    // The order editor.
    uint16_t cursorOrder = 0;
    uint16_t orderDigit = 0;
    uint16_t orderViewRow = 0;

    // Play control and the live display box.
    uint16_t playMode = NotPlaying;
    uint16_t lastPlayMode = NotPlaying;
};

// The buffers that start-up allocates (far memory), and the saved BIOS user tick vector.
struct TrackerBuffers {
    uint8_t* windowSave = nullptr;
    std::array<uint8_t*, MaxPatterns> patternBlocks{};
    uint8_t* patternClipboard = nullptr;
    uint8_t* trackClipboard = nullptr;
    std::array<void*, InstrumentKindCount> instrumentBanks{};
    uint8_t* instrumentClipboard = nullptr;
    uint8_t* fileWork = nullptr;
    pc::InterruptHandler savedUserTick;
    bool userTickInstalled = false;
};

// The single instances of the program. The Song is destroyed first at exit (it stops playing
// and unhooks the clock through the engine), then the engine, then the chip.
extern FmChip chip;
extern PlaybackEngine engine;
extern Song song;
extern KeyGuard guard;

extern EditorState editor;
extern SongFields headerCopy;
extern TrackerBuffers buffers;

inline bool percussiveSong() { return isPercussive(headerCopy.songMode); }
// The unpacked pattern in block `pattern` (0..63).
inline uint8_t* patternBlock(int pattern) { return headerCopy.patterns[static_cast<size_t>(pattern)].data; }

// Puts every record above into the state of a program that has just started and frees the
// buffers, so that a second run in one process (a test's) starts like the first.
void resetTrackerState();
// Frees the buffers alone (the hooks and the rest of the state stay).
void releaseBuffers();

}  // namespace tracker
