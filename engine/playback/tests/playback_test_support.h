#pragma once
// A small offline PC with the FM card and a stand-in for the BIOS clock handler, a song built in
// code, and the chip writes decoded from the port log.

#include "engine/fm/fm_chip.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"

#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace playbacktest {

using Bytes = std::vector<uint8_t>;

enum Note : uint8_t { C = 1, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };

// The note byte of a melodic entry: note 1..12 in the high digit, octave in the low one.
constexpr uint8_t noteByte(int note, int octave) { return static_cast<uint8_t>(note << 4 | octave); }
inline constexpr uint8_t Release = 0xD0;

struct RegisterWrite {
    int reg;
    int value;
    pc::Ticks time;
};

// A key-on as the chip sees it: a write to 0xB0 + channel with bit 5 set.
struct KeyOn {
    int channel;
    int block;
    int fNumber;
    bool operator==(const KeyOn&) const = default;
};

// The instrument most tests play: every field distinct, the carrier at full level.
Instrument testInstrument(uint8_t seed = 0);

class PlaybackTest : public ::testing::Test {
public:
    PlaybackTest();
    ~PlaybackTest() override;

    // --- The song ---

    // Percussive songs have 11 tracks; call before writing entries.
    void makePercussive();
    // One melodic entry (note byte, effect digit, parameter) of the unpacked pattern `slot`.
    void entry(int slot, int line, int track, uint8_t note, uint8_t effect = 0, uint8_t param = 0);
    // One percussion entry (tracks 6..10): hit flag, effect digit, parameter.
    void hit(int slot, int line, int track, bool struck, uint8_t effect = 0, uint8_t param = 0);
    // Stores the unpacked patterns written so far into the song, packed by the song's packer.
    void packPatterns();
    // Stores `bytes` as the packed data of `slot` as they stand.
    void setPackedPattern(int slot, const Bytes& bytes);
    void setOrders(const std::vector<uint8_t>& orders);
    void addInstruments(InstrumentKind kind, const std::vector<uint8_t>& records, int count);
    void addMelodicInstruments(const std::vector<Instrument>& instruments);

    // packPatterns, then startPlaying with the chip initialised; the port log starts empty.
    void start(int startOrder = 0, bool patternOnly = false);

    // --- Running ---

    // Runs the machine to the next timer expiry, which delivers one interrupt.
    void interrupt();
    void interrupts(int count);
    // Interrupts until `lines` line steps have passed at the song's tempo (from the start: the
    // first line step comes after tempo + 1 interrupts).
    void playLines(int lines);

    // --- Reading back ---

    uint8_t chipRegister(int reg) { return machine.opl2()->registerValue(static_cast<uint8_t>(reg)); }
    std::vector<RegisterWrite> writes() const;
    std::vector<KeyOn> keyOns() const;
    // Percussion sounds struck (key bits going from 0 to 1 in register 0xBD), in order.
    std::vector<int> percussionHits() const;
    // The F-number and block now in the chip for `channel`.
    int fNumber(int channel) { return (chipRegister(0xB0 + channel) & 3) << 8 | chipRegister(0xA0 + channel); }
    int block(int channel) { return (chipRegister(0xB0 + channel) >> 2) & 7; }
    bool keyedOn(int channel) { return chipRegister(0xB0 + channel) & 0x20; }
    void clearLog() { log.clear(); }

    pc::Machine machine;
    pc::MachineScope scope;
    std::vector<pc::PortAccess> log;
    bool tracing = true;
    int biosCalls = 0;
    std::vector<uint64_t> biosCallInterrupts;  // the interrupt number of each call (1 = first)

    Song song;
    FmChip chip;
    PlaybackEngine engine{chip};

    std::map<int, Bytes> unpacked;
};

}  // namespace playbacktest
