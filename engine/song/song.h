#pragma once
// The Song: one piece of music with its instruments, packed patterns, order list and global
// settings. Each program owns exactly one for its whole run. The file reader and the HSC importer
// fill it, the playback engine plays it (borrowing the order list by copy, the pattern data and
// the instrument arrays by reference), the tracker's editors change it and its save command
// writes it.
//
// Storage: everything variable hangs off pointers (six instrument arrays, 64 pattern blocks, the
// song text). In own storage (`allocate` set, the player) the Song allocates each array and block
// with the size the file needs and releaseStorage() frees it. In attached storage (`allocate`
// clear, the tracker) the owner has put its buffers into the pointers beforehand, room for
// AttachedInstruments records of each kind and 64 blocks of MaxPatternBytes, and the loaders and
// packPattern() write into them without allocating or freeing. The song text is always allocated
// by the loader. All allocation goes through dos::farAllocate and its relatives.
//
// Song derives from SongFields, so the engine reads `song.orders`, `song.patterns` and so on
// directly. The accessors name(), songText() and lastError() hide the fields of the same names;
// SongFields::name and SongFields::songText are the fields themselves.

#include "engine/song/instruments.h"
#include "engine/song/pattern.h"
#include "platform/dos/files.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int OrderListSize = 128;
inline constexpr uint16_t FormatVersion = 8;  // the song file version this system writes
inline constexpr int SongNameLength = 32;     // characters; the field holds one more for the zero

// SongMode, 16-bit. Any non-zero value read from a file counts as percussive (the reader stores 1).
enum class SongMode : uint16_t {
    Melodic = 0,     // 9 melodic tracks 0..8
    Percussive = 1,  // melodic tracks 0..5; 6..10 bass drum, snare drum, tom-tom, top cymbal, hi-hat
};

enum class ErrorCode : uint16_t {
    None = 0,
    Corrupt = 1,        // a read failed or the file is not a song file
    NotFound = 4,       // the file cannot be opened
    OutOfMemory = 11,   // an allocation failed
    NoFmCard = 13,      // no FM chip detected (programs' fatal exit only, never set by the Song)
    NewerVersion = 1024,  // the file's version is above FormatVersion; the song was loaded all the same
};

// How load() chooses the HSC importer.
enum class HscMode : uint8_t {
    Never = 0,   // native song files only
    ByName = 1,  // a name whose last four characters are ".HSC" (upper case) is imported
    Always = 2,  // always import as HSC
};

// The sequence in which patterns are played: pattern numbers 0..63, ended by the first entry
// with bit 7 set; entries after the end hold 0xFF.
using OrderList = std::array<uint8_t, OrderListSize>;
inline constexpr uint8_t OrderEnd = 0xFF;

struct PatternSlot {
    uint16_t packedSize = 0;  // bytes of packed data
    uint8_t* data = nullptr;  // the packed bytes; null when the slot is empty
};

// The part of the song that the tracker copies as a whole (copyFieldsTo / copyFieldsFrom): a
// shallow record, pointers included.
struct SongFields {
    std::array<uint8_t, InstrumentKindCount> instrumentCounts{};
    // One array per kind, of as many records of that kind's layout as its count (null when none).
    // Typed access: melodicInstruments(), bassDrumInstruments(), percussionInstruments().
    std::array<void*, InstrumentKindCount> instruments{};
    uint8_t patternCount = 0;      // patterns 0..patternCount-1 are stored
    uint8_t lastOrder = 0xFF;      // index of the last order before the end, 8-bit (0xFF: empty list)
    OrderList orders{};
    std::array<uint8_t, MaxTracks> trackInstruments{};  // starting instruments when useTrackInstruments
    std::array<PatternSlot, MaxPatterns> patterns{};
    SongMode songMode = SongMode::Melodic;
    uint16_t tempo = 1;                // 0..31
    uint16_t version = FormatVersion;  // format version of the file last loaded
    uint16_t useTrackInstruments = 0;  // flag
    uint16_t slideEveryTick = 0;       // flag: portamento steps on every tick, else once per line
    uint16_t ciSpeed = 1;              // clock interrupt speed 1..16
    char name[SongNameLength + 1] = {};
    char* songText = nullptr;          // zero-terminated message, or null
};

inline Instrument* melodicInstruments(const SongFields& song) {
    return static_cast<Instrument*>(song.instruments[static_cast<int>(InstrumentKind::Melodic)]);
}
inline BassDrumInstrument* bassDrumInstruments(const SongFields& song) {
    return static_cast<BassDrumInstrument*>(song.instruments[static_cast<int>(InstrumentKind::BassDrum)]);
}
// For SnareDrum, TomTom, TopCymbal and HiHat.
inline PercussionInstrument* percussionInstruments(const SongFields& song, InstrumentKind kind) {
    return static_cast<PercussionInstrument*>(song.instruments[static_cast<int>(kind)]);
}

inline bool isPercussive(SongMode mode) { return mode != SongMode::Melodic; }

// Index of the last order before the end marker (first entry with bit 7 set, minus 1, as an
// 8-bit number). A list without an end marker counts as ending after its last entry (127).
uint8_t computeLastOrder(const OrderList& orders);

// Whether a Song is the program's song, which the playback engine hears of (see
// SongEngineHooks), or one of its own that the engine never plays: a song read aside before it
// is taken over, so that a damaged file leaves the program's song as it was.
enum class EngineLink : uint8_t { Linked, Unlinked };

class Song : public SongFields {
public:
    Song();
    explicit Song(EngineLink link);
    ~Song();
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    // The empty state: no instruments, no patterns, orders all 0xFF, melodic, tempo 1, CI speed 1,
    // empty name, no text, no error. Frees nothing; lastOrder, version and slideEveryTick stay.
    void clear();
    // Frees every pattern block, the six instrument arrays and the song text, then clear().
    void releaseStorage();

    // Opens, identifies and reads a song file (or imports an HSC file). True only when
    // lastError() is None afterwards; with NewerVersion the song is loaded but the result is false.
    bool load(const char* fileName, HscMode hscMode, bool allocate);

    // Packs one unpacked pattern (patternBytes(songMode) bytes at `source`, a separate buffer)
    // into slot `slot`. Returns the packed size, 0 on failure (OutOfMemory, or a slot outside
    // 0..MaxPatterns-1 or without a block in attached storage).
    uint16_t packPattern(int slot, const uint8_t* source, bool allocate);
    // Writes the full unpacked pattern (1728 or 1792 bytes) into `destination`. False, writing
    // nothing, for an index that is negative (as a signed 8-bit number) or not below patternCount.
    bool unpackPattern(int slot, uint8_t* destination) const;

    const char* name() const { return SongFields::name; }
    // Copies exactly 32 bytes from `text` (a buffer of at least 32 bytes) and puts a zero after them.
    void setName(const char* text);
    const char* songText() const { return SongFields::songText; }
    ErrorCode lastError() const { return lastError_; }

    // Shallow copies of every field except lastError: the storage is shared, not duplicated.
    void copyFieldsTo(SongFields& fields) const;
    void copyFieldsFrom(const SongFields& fields);

private:
    bool loadNative(dos::Handle file, bool allocate);  // file positioned at offset 48
    bool importHsc(dos::Handle file, bool allocate);   // file positioned at its start
    bool readInstruments(dos::Handle file, bool allocate);
    bool readPatterns(dos::Handle file, bool allocate);
    bool readSongText(dos::Handle file);
    void freeSongText();

    ErrorCode lastError_ = ErrorCode::None;
    EngineLink link_ = EngineLink::Linked;
};

// What the Song does to the playback engine, which lives above it: clear() makes the engine's
// master fade idle (speed 8) and destruction stops playing and removes the clock hook. The engine
// registers these when it is first used; unset hooks do nothing.
struct SongEngineHooks {
    void (*songCleared)() = nullptr;
    void (*songDestroyed)() = nullptr;
};
void setSongEngineHooks(const SongEngineHooks& hooks);
