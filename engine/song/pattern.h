#pragma once
// Patterns and their entries, unpacked and packed.
//
// Unpacked pattern: 64 lines one after the other; within a line the tracks in order, each entry
// 3 bytes on a melodic track (every track of a melodic song, 0..5 of a percussive one) and 2 bytes
// on a percussion track (6..10 of a percussive song). A melodic line is 27 bytes (pattern 1728),
// a percussive line 28 bytes (pattern 1792).
//
// Packed pattern: a byte string that decodes, in line and track order, into exactly the entries
// of one pattern. Each item is either a run byte 0xF0..0xFF standing for (low 4 bits + 1) empty
// entries, 1 to 16, or one non-empty entry copied with the width of its track. No entry's first
// byte reaches 0xF0, so an unpacked pattern is also a valid packed one.

#include <cstddef>
#include <cstdint>

inline constexpr int MaxPatterns = 64;
inline constexpr int PatternLines = 64;
inline constexpr int MaxTracks = 11;
inline constexpr int MelodicTracks = 9;
inline constexpr int MelodicLineBytes = 27;
inline constexpr int PercussiveLineBytes = 28;
inline constexpr size_t MelodicPatternBytes = PatternLines * MelodicLineBytes;        // 1728
inline constexpr size_t PercussivePatternBytes = PatternLines * PercussiveLineBytes;  // 1792
inline constexpr size_t MaxPatternBytes = PercussivePatternBytes;  // an attached pattern block
inline constexpr uint8_t RunByte = 0xF0;  // 0xF0 | (count - 1), count 1..16
inline constexpr int MaxRun = 16;

// One entry of a melodic track.
//   note:   0 none; 0xD0 release ("rel"); else bits 4..7 note 1..12 (C- .. B-), bits 0..3 octave 0..7
//   effect: the effect code's first hexadecimal digit, 0..15
//   param:  its last two digits
struct TrackEntry {
    uint8_t note;
    uint8_t effect;
    uint8_t param;
};
static_assert(sizeof(TrackEntry) == 3);

inline constexpr uint8_t ReleaseNote = 0xD0;

// The names of notes 1..12 as patterns show them (the index is the note less one), each
// followed by its octave digit: "C-4", "F#2".
inline constexpr const char* NoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                              "F#", "G-", "G#", "A-", "A#", "B-"};

// One entry of a percussion track: bit 4 of the first byte is the hit ("*"), bits 0..3 the effect
// digit, bits 5..7 zero; then the parameter.
struct PercussionEntry {
    uint8_t hitEffect;
    uint8_t param;
};
static_assert(sizeof(PercussionEntry) == 2);

inline constexpr uint8_t PercussionHit = 0x10;

// An unpacked pattern buffer big enough for either song mode.
struct Pattern {
    uint8_t bytes[MaxPatternBytes];
};
static_assert(sizeof(Pattern) == MaxPatternBytes);

constexpr int tracksPerLine(bool percussive) { return percussive ? MaxTracks : MelodicTracks; }
constexpr int lineBytes(bool percussive) { return percussive ? PercussiveLineBytes : MelodicLineBytes; }
constexpr size_t patternBytes(bool percussive) { return percussive ? PercussivePatternBytes : MelodicPatternBytes; }
constexpr int patternEntries(bool percussive) { return PatternLines * tracksPerLine(percussive); }
constexpr int entryWidth(bool percussive, int track) { return percussive && track >= 6 ? 2 : 3; }

// Byte offset of the entry of line `line`, track `track` in an unpacked pattern.
constexpr size_t entryOffset(bool percussive, int line, int track) {
    if (percussive && track >= 6) return static_cast<size_t>(line * PercussiveLineBytes + 18 + 2 * (track - 6));
    return static_cast<size_t>(line * lineBytes(percussive) + 3 * track);
}

// Packs an unpacked pattern into `out` and returns the packed size. Room for patternBytes()
// bytes is always enough (packing never grows a pattern), and `out` may be `unpacked` itself.
// Empty entries: all three bytes 0 in a melodic song; the first two bytes 0 in a percussive song
// (a parameter alone on a melodic track of a percussive song is dropped).
size_t packPatternBytes(bool percussive, const uint8_t* unpacked, uint8_t* out);

// Decodes `size` bytes of packed data into the full unpacked pattern at `out`. Runs that announce
// more entries than remain stop at the pattern's end; bytes after the last entry are ignored.
// Data that ends before the pattern is complete leaves the remaining entries empty; returns false
// then (the pattern was short), true when the data covered every entry.
bool unpackPatternBytes(bool percussive, const uint8_t* packed, size_t size, uint8_t* out);

// Bytes of `packed` (of `size` bytes) that one whole pattern's entries take, or 0 when the data
// ends before every entry is decoded. The playback engine reads patterns without a bound, so
// stored data must pass this test.
size_t packedPatternExtent(bool percussive, const uint8_t* packed, size_t size);
