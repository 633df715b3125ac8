#include "tools/soak/soak_song.h"

#include "platform/dos/memory.h"

#include <array>
#include <cstring>

namespace soak {

namespace {

// Attack 15 (at once), decay 0 (none), sustained at full level until the key goes off, release
// 15: every envelope step is either immediate or absent.
Instrument soakInstrument(uint8_t multiple, uint8_t level, uint8_t feedbackAlg, uint8_t waveform) {
    Instrument instrument{};
    instrument.ampVibEgKsrMulti[0] = static_cast<uint8_t>(0x20 | multiple);  // sustained, no AM or VIB
    instrument.ampVibEgKsrMulti[1] = 0x21;
    instrument.kslLevel[0] = level;
    instrument.kslLevel[1] = 0x00;
    instrument.attackDecay[0] = 0xF0;
    instrument.attackDecay[1] = 0xF0;
    instrument.sustainRelease[0] = 0x0F;
    instrument.sustainRelease[1] = 0x0F;
    instrument.feedbackAlg = feedbackAlg;
    instrument.waveform[0] = waveform;
    instrument.waveform[1] = 0;
    instrument.finetune = 0;
    return instrument;
}

constexpr uint8_t ReleaseEntry = 0xD0;

uint8_t noteByte(int note, int octave) { return static_cast<uint8_t>(note << 4 | octave); }

}  // namespace

void buildSoakSong(Song& song) {
    const std::array<Instrument, 4> instruments = {
        soakInstrument(1, 0x10, 0x0E, 0), soakInstrument(2, 0x18, 0x0A, 1),
        soakInstrument(4, 0x20, 0x01, 2), soakInstrument(1, 0x08, 0x0C, 3)};
    const size_t bytes = sizeof(instruments);
    auto* records = static_cast<uint8_t*>(dos::farAllocate(bytes));
    std::memcpy(records, instruments.data(), bytes);
    song.instruments[static_cast<size_t>(InstrumentKind::Melodic)] = records;
    song.instrumentCounts[static_cast<size_t>(InstrumentKind::Melodic)] = static_cast<uint8_t>(instruments.size());
    song.useTrackInstruments = 1;
    for (int track = 0; track < MelodicTracks; ++track)
        song.trackInstruments[static_cast<size_t>(track)] = static_cast<uint8_t>(track % instruments.size());

    // Chords and runs on all nine tracks; every track released by line 56, so that the last
    // lines of a pass are silence.
    std::array<uint8_t, MelodicPatternBytes> pattern{};
    auto entry = [&](int line, int track, uint8_t note) { pattern[entryOffset(false, line, track)] = note; };
    for (int track = 0; track < MelodicTracks; ++track) {
        for (int line = track % 4; line < 52; line += 4 + track % 3) {
            entry(line, track, noteByte(1 + (line * 5 + track * 7) % 12, 2 + (track + line / 8) % 5));
            entry(line + 2, track, ReleaseEntry);
        }
        entry(56, track, ReleaseEntry);
    }
    song.songMode = SongMode::Melodic;
    song.tempo = SoakTempo;
    song.ciSpeed = SoakCiSpeed;
    song.orders.fill(OrderEnd);
    song.orders[0] = 0;
    song.lastOrder = computeLastOrder(song.orders);
    song.patternCount = 1;
    song.packPattern(0, pattern.data(), true);
}

}  // namespace soak
