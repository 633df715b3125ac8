#pragma once
// QUIRO's state: the one Song, playback engine, FM chip and keyboard guard of the program, and
// the plain records of the player around them. Everything here lives for the whole run; the
// song cycle resets what belongs to one song before each song.

#include "engine/fm/fm_chip.h"
#include "engine/keyboard/key_guard.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"
#include "platform/pc/interrupt_vectors.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace player {

inline constexpr int MaxSongs = 1024;
inline constexpr size_t PatternBufferBytes = 2000;  // one unpacked pattern (at most 1792 bytes)
inline constexpr size_t SavedScreenBytes = 4000;    // the 80 x 25 text page
// A song name as the command line or a list file gives it, with room for the default
// extension and the zero. Longer names are refused, never cut.
inline constexpr size_t NameBufferSize = 256;
// The start directory, and a full path built from it and a song list entry.
inline constexpr size_t PathBufferSize = 512;
// The lines that tell what building the song list left out: 72 characters and the zero each, so
// that each also fits 80 columns when the host repeats it after the program's name.
inline constexpr int MaxListNotices = 3;
inline constexpr size_t ListNoticeSize = 73;
inline constexpr uint16_t TimerTicksWrap = 10000;
inline constexpr uint16_t IdleTicksBeforeClose = 180;  // about ten seconds of user timer ticks

// The single instances of the program. The Song is destroyed first at exit (it stops playing
// and unhooks the clock through the engine), then the engine, then the chip.
extern FmChip chip;
extern PlaybackEngine engine;
extern Song song;
extern KeyGuard guard;

struct PlayerOptions {
    bool autoHandleErrors = false;       // -E
    bool forceRun = false;               // -F
    uint16_t startOrder = 0;             // -Onnn, 0..127
    bool mixOrder = false;               // -R
    bool immediateShell = false;         // -S; cleared by the first DOS shell
    const char* shellCommand = nullptr;  // -S=cmd (the rest of the argument); cleared likewise
};

// The songs to play, in order: each entry is the directory part of a name as the user gave it
// (upper-cased) followed by a file name found on disk, allocated for its own length.
struct SongList {
    std::array<char*, MaxSongs> entries{};
    int count = 0;
    int leftOut = 0;  // files found once the list was full, not added
};

// What + and - change.
enum class AdjustMode : uint8_t { Volume, FadeSpeed, Tempo, CiSpeed };

// How one main loop ended.
enum class LoopEnd : uint8_t { Quit, NextSong };

// The state of the main loop of one song (and what it keeps from song to song).
struct LoopState {
    AdjustMode adjustMode = AdjustMode::Volume;
    uint16_t fadeSpeed = 8;
    uint16_t tempoSetting = 0;
    uint16_t ciSpeedSetting = 1;
    bool helpShown = false;
    uint16_t depthValue = 0;
    int16_t volume = FullVolume;
    std::array<bool, MaxTracks> trackOn{};
    bool redrawPending = true;
    int key = 0;          // the key of this pass, 0 when none
    int extendedKey = 0;  // its scan code when the key was 0
};

// The state of the status screen.
struct DisplayState {
    int16_t scrollPosition = -78;
    bool scrolling = true;
    uint16_t lastTickSeen = 0xFFFF;
    int16_t lastUnpackedPattern = -1;
    std::array<uint8_t, MaxTracks> rememberedFunction{};
};

// Everything else the player keeps for its run.
struct PlayerRun {
    PlayerOptions options;
    SongList songs;
    int currentSong = 0;
    char startDirectory[PathBufferSize] = {};  // ends in a backslash
    SongFields loadedFields;
    int trackCount = MelodicTracks;
    uint8_t patternCount = 0;
    uint8_t lastOrder = 0;
    const char* songText = nullptr;
    std::array<uint8_t, SavedScreenBytes> savedScreen{};
    int savedCursorRow = 0;
    int characterHeight = 16;
    uint16_t timerTicks = 0;  // advanced by onTimerTick, 0..10000
    uint16_t idleTicks = 0;   // advanced by onTimerTick, set to 0 by adjustments
    uint8_t* patternBuffer = nullptr;
    pc::InterruptHandler savedTimerTick;
    bool timerTickInstalled = false;
    std::array<std::array<char, ListNoticeSize>, MaxListNotices> listNotices{};
    int listNoticeCount = 0;
};

extern PlayerRun run;
extern LoopState loop;
extern DisplayState display;

// Puts every record above into the state of a program that has just started (the engine's
// master volume at 64, no fade), so that a second run in one process starts like the first.
void resetPlayerState();

// The song list entry being played.
inline const char* currentEntry() { return run.songs.entries[run.currentSong]; }

}  // namespace player
