#pragma once
// The playback engine: plays a Song on the FM chip from inside the PC's clock interrupt.
//
// The engine takes interrupt 8 over and reprograms timer channel 0 to run CI speed times faster
// than the BIOS's 18.2 Hz. Every interrupt is one tick of the song: the running effects work,
// and when tempo + 1 ticks have passed the sequencer steps to the next line and plays its
// entries, read straight from the packed pattern data. Once every CI speed interrupts the clock
// part runs (meters, fades) and the old handler is called, so the time of day and interrupt 0x1C
// keep their usual rate.
//
// There is one engine in a program. Its state is a plain record: the displays read the position,
// the meters and the track flags as they stand, and the main program keeps the sequencer away
// while it repositions by clearing `playing` or `running`, which the tick tests first.
//
// Tracks are voices: 0..8 in a melodic song; in a percussive song 0..5 melodic and 6..10 bass
// drum, snare drum, tom-tom, top cymbal and hi-hat. Volumes are 0..64 (64 = full).

#include "engine/playback/fader.h"
#include "engine/song/song.h"
#include "platform/pc/interrupt_vectors.h"

#include <array>
#include <cstdint>

class FmChip;

// The effect working on the ticks of the current line of a track.
enum class EffectKind : uint16_t {
    None = 0,
    PortamentoUp = 1,
    PortamentoDown = 2,
    Vibrato = 4,
    VolumeSlide = 5,
    NoteRetrigger = 6,
    DelayedNote = 7,
};
inline constexpr int EffectKindCount = 8;

inline constexpr uint16_t NoJumpTarget = 0x80;
inline constexpr int16_t NoSavedVolume = -1;
inline constexpr int FullVolume = 64;
inline constexpr int FullMeter = 16;

// One entry as the displays show it (readCell): on a percussion track the note is the hit bit
// and the octave 0xFF.
struct CellContents {
    uint8_t note = 0;
    uint8_t octave = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

class PlaybackEngine {
public:
    explicit PlaybackEngine(FmChip& chip);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // --- Starting, stopping, pausing ---

    // Starts `song` at order `start` (in pattern mode: plays pattern `start` over and over).
    // The song's pattern blocks and instrument arrays must stay in place while it plays.
    void startPlaying(const SongFields& song, int start, bool initialiseChip, bool patternOnly);
    // Stops: the chip is reset, the clock back at CI speed 1; the clock stays hooked.
    void stopPlaying();
    // Holds the sequencer, silences every track (master volume 0) and freezes the envelopes.
    void pausePlaying();
    // Undoes pausePlaying; does nothing without a pause before it.
    void resumePlaying();

    // --- The clock hook ---

    // Hooks interrupt 8. 1 when it installed now, 0 when it was installed already.
    int installClock();
    // Gives interrupt 8 back to the handler found when installing, at the BIOS rate. 1 when it
    // was installed, else 0.
    int removeClock();
    // Reprograms the timer for CI speed n (1..16); other values are ignored.
    void setCiSpeed(int n);
    uint16_t getCiSpeed() const { return ciSpeed; }

    // --- Tempo, position, status ---

    void setTempo(int n);  // clamped to 0..31
    uint16_t getTempo() const { return tempo; }
    void setStopAtEnd(bool flag) { stopAtEnd = flag; }
    bool isPlaying() const { return playing; }
    bool hasSongEnded() const { return songEnded; }
    uint16_t getOrder() const { return currentOrder; }
    int16_t getPattern() const { return currentPattern; }
    uint16_t getLine() const { return currentLine; }
    uint8_t getTrackInstrument(int track) const;
    int16_t getTrackVolume(int track) const;
    int16_t getMeterLevel(int track) const;

    // Moves to line 0 of order `order` (which must hold a pattern number); the next line step
    // plays it.
    void jumpToOrder(int order);
    // Moves to line `line` of the current pattern (1..63 move into the pattern; other values
    // leave the reader at the pattern's start); the next line step plays it.
    void seekLine(int line);

    // --- Tracks ---

    void disableTrack(int track);  // also keys the melodic voice off
    void enableTrack(int track);
    void toggleTrack(int track);   // no key-off

    // Programs instrument `number` of the bank of the track's kind into the track's voice.
    // Also used by the pattern editor to sound the selected instrument.
    void setTrackInstrument(int track, int number);
    // Envelope rates to 0 (the sound holds where it is), and back to the instrument's rates.
    void freezeTrack(int track);
    void unfreezeTrack(int track);

    // --- Volumes ---

    void setMasterVolume(int volume);  // clamped to 0..64
    int16_t getMasterVolume() const { return masterVolume; }
    // Fades the master volume toward `target` (clamped to 0..64); only while playing and running.
    void startMasterFade(int target, int speed);
    void cancelMasterFade() { masterFade.state = FaderIdle; }
    bool isMasterFadeIdle() const { return masterFade.state == FaderIdle; }
    // Writes the track's level: trackVolume x songVolume / 64 x masterVolume / 64.
    void applyTrackVolume(int track);

    // The entry of line `line`, track `track` in an unpacked pattern of the playing song (all
    // zero while nothing plays).
    CellContents readCell(int line, int track, const uint8_t* unpackedPattern) const;

    // --- Sequencer (inside the clock interrupt) ---

    // The engine's interrupt 8 handler, as the CPU runs it.
    void clockInterrupt();
    // One line step: advance the position and play the line's entries.
    void lineStep();
    // The line-step processing of one entry of an enabled track (3 bytes on a melodic track,
    // 2 on a percussion track).
    void playEntry(int track, const uint8_t* entry);
    // The per-tick work of the track's effect.
    void tickEffects(int track);
    // Sounds the note kept by a retrigger or a delayed note.
    void playStoredNote(int track);

    // --- State ---

    FmChip& chip;

    // Position and timing.
    bool playing = false;
    bool running = true;
    bool songEnded = false;
    bool stopAtEnd = false;
    bool slideEveryTick = false;
    uint16_t tempo = 0;
    uint16_t ciSpeed = 1;
    uint16_t tickCounter = 0;
    uint16_t interruptCounter = 0;
    uint16_t patternDelay = 0;
    uint16_t currentOrder = 0;
    int16_t currentPattern = 0;  // negative: no pattern
    uint16_t currentLine = 0;
    bool lineStarted = false;
    bool breakPending = false;
    uint16_t jumpTarget = NoJumpTarget;
    uint16_t skipCount = 0;
    const uint8_t* rowReader = nullptr;  // next unread byte of the current pattern
    const uint8_t* rowEnd = nullptr;     // end of the current pattern's packed data

    // Song view.
    bool percussionMode = false;
    uint16_t trackCount = MelodicTracks;
    uint16_t lineBytes = MelodicLineBytes;
    OrderList orderCopy{};
    std::array<const uint8_t*, MaxPatterns> patternData{};
    std::array<uint16_t, MaxPatterns> patternSize{};
    std::array<const void*, InstrumentKindCount> instrumentBanks{};
    // The playing song, for its instrument counts, which the tracker's editors raise while the
    // engine holds its banks.
    const SongFields* song = nullptr;

    // Volumes and fades.
    int16_t songVolume = 0;
    Fader songFade;
    int16_t masterVolume = FullVolume;
    Fader masterFade;
    int16_t savedMasterVolume = NoSavedVolume;

    // Per track.
    std::array<uint8_t, MaxTracks> trackEnabled{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, MaxTracks> currentInstrument{};
    std::array<int16_t, MaxTracks> trackVolume{};
    std::array<int16_t, MaxTracks> meterLevel{};

    // Per-track effect state.
    std::array<EffectKind, MaxTracks> effectKind{};
    std::array<std::array<int16_t, 4>, MaxTracks> effectData{};
    std::array<int16_t, MaxTracks> vibratoCountdown{};
    std::array<uint8_t, MaxTracks> replaceableFunction{};
    std::array<uint8_t, MaxTracks> frozen{};
    std::array<uint8_t, MaxTracks> releaseCountdown{};

    // The clock hook.
    bool clockInstalled = false;
    pc::InterruptHandler previousClockHandler;

    // --- Helpers shared by the engine's parts ---

    bool isPercussionTrack(int track) const { return percussionMode && track >= 6; }
    bool isTrack(int track) const { return track >= 0 && track < trackCount; }
    // The order list entry at `order`, or the end marker beyond the list.
    uint8_t orderAt(int order) const;
    // Whether an order list entry plays a pattern (0..63). Every other entry ends the list: the
    // end marker (bit 7 set) and also 0x40..0x7F, which name patterns that do not exist.
    static bool playsPattern(uint8_t entry) { return entry < MaxPatterns; }
    // The current pattern an order list entry gives: the pattern, or a negative value for an
    // entry that ends the list (the end marker read as a signed byte, -1 for 0x40..0x7F).
    static int16_t patternOfEntry(uint8_t entry) {
        if (playsPattern(entry)) return entry;
        return (entry & 0x80) ? static_cast<int8_t>(entry) : -1;
    }
    // Puts the reader at the start of pattern `pattern` (nothing to read for a pattern that is
    // negative, beyond the slots or without data).
    void startPattern(int pattern);
    // Steps 1..5 of seekLine: positions the reader at line `line` of the current pattern.
    void positionAtLine(int line);
    // The instrument record that `currentInstrument` (or `number`) of the track selects, or null
    // when its bank has no such record.
    const void* instrumentRecord(int track, int number) const;
    const Instrument* melodicInstrument(int track) const;
};
