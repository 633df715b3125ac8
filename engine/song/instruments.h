#pragma once
// The three instrument records. Each byte is the value of one FM chip register exactly as the
// chip takes it (YM3812 register formats). "Operator 1" is the modulator (offset +0 of the
// channel's operator pair), "operator 2" the carrier (offset +3); every two-operator field is a
// pair of bytes, operator 1 first. The records are file and memory formats: byte-exact, no
// padding, stored one after the other in the song's instrument arrays and in song files.
//
//   Instrument (melodic, 12 bytes)        BassDrumInstrument (10 bytes)
//   0,1  ampVibEgKsrMulti   0x20          0..7  as in Instrument
//   2,3  kslLevel           0x40          8,9   waveform       0xE0
//   4,5  attackDecay        0x60
//   6,7  sustainRelease     0x80          PercussionInstrument (5 bytes, one operator)
//   8    feedbackAlg        0xC0 channel  0 ampVibEgKsrMulti 1 kslLevel 2 attackDecay
//   9,10 waveform           0xE0          3 sustainRelease   4 waveform
//   11   finetune  signed pitch correction, no register

#include <cstddef>
#include <cstdint>

// The kinds, in the order of the song file and of the playback table of instrument arrays.
enum class InstrumentKind : uint8_t {
    Melodic = 0,    // any melodic track
    BassDrum = 1,   // track 6 of a percussive song
    SnareDrum = 2,  // track 7
    TomTom = 3,     // track 8
    TopCymbal = 4,  // track 9
    HiHat = 5,      // track 10
};

inline constexpr int InstrumentKindCount = 6;
// Instrument counts are 8-bit numbers; attached instrument buffers hold one record more.
inline constexpr int MaxInstruments = 255;
inline constexpr int AttachedInstruments = 256;

struct Instrument {
    uint8_t ampVibEgKsrMulti[2];
    uint8_t kslLevel[2];
    uint8_t attackDecay[2];
    uint8_t sustainRelease[2];
    uint8_t feedbackAlg;
    uint8_t waveform[2];
    int8_t finetune;
};

struct BassDrumInstrument {
    uint8_t ampVibEgKsrMulti[2];
    uint8_t kslLevel[2];
    uint8_t attackDecay[2];
    uint8_t sustainRelease[2];
    uint8_t waveform[2];
};

struct PercussionInstrument {
    uint8_t ampVibEgKsrMulti;
    uint8_t kslLevel;
    uint8_t attackDecay;
    uint8_t sustainRelease;
    uint8_t waveform;
};

static_assert(sizeof(Instrument) == 12 && alignof(Instrument) == 1);
static_assert(sizeof(BassDrumInstrument) == 10 && alignof(BassDrumInstrument) == 1);
static_assert(sizeof(PercussionInstrument) == 5 && alignof(PercussionInstrument) == 1);

// Record size of a kind in bytes: 12, 10 or 5.
constexpr size_t instrumentRecordSize(InstrumentKind kind) {
    switch (kind) {
        case InstrumentKind::Melodic: return sizeof(Instrument);
        case InstrumentKind::BassDrum: return sizeof(BassDrumInstrument);
        default: return sizeof(PercussionInstrument);
    }
}

// The instrument kind played on a track: melodic tracks (every track of a melodic song, 0..5 of
// a percussive one) play melodic instruments; tracks 6..10 of a percussive song their drum.
constexpr InstrumentKind trackInstrumentKind(bool percussive, int track) {
    if (!percussive || track < 6) return InstrumentKind::Melodic;
    return static_cast<InstrumentKind>(track - 5);
}

// The editors' names of the kinds (" - Melodic", " - Bass Drum", ...).
const char* instrumentKindName(InstrumentKind kind);
