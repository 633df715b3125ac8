#pragma once
// FmChip: the driver of the FM synthesis chip, a Yamaha YM3812 (OPL2) on an AdLib or Sound
// Blaster card, and the only code that touches it. One instance lives for the whole run of a
// program; it is initialised at start-up and again at every start of playback.
//
// Registers written (YM3812 layout; "slot" is an operator offset, "ch" a channel 0-8):
//
//   0x01        bit 5 waveform-select enable
//   0x02        timer 1 count (80 us steps)
//   0x04        bit 7 reset timer flags | bit 6 mask timer 1 | bit 5 mask timer 2 | bit 1 start
//               timer 2 | bit 0 start timer 1
//   0x20+slot   bit 7 tremolo | 6 vibrato | 5 sustained envelope | 4 key-scale rate | 3-0 multiplier
//   0x40+slot   bits 7-6 key-scale level | 5-0 total level (attenuation in 0.75 dB steps)
//   0x60+slot   bits 7-4 attack rate | 3-0 decay rate
//   0x80+slot   bits 7-4 sustain level | 3-0 release rate
//   0xA0+ch     F-number bits 7-0
//   0xB0+ch     bit 5 key-on | 4-2 block | 1-0 F-number bits 9-8
//   0xBD        bit 7 deep tremolo | 6 deep vibrato | 5 percussion mode | 4-0 key bits
//               (bass drum 0x10, snare drum 0x08, tom-tom 0x04, top cymbal 0x02, hi-hat 0x01)
//   0xC0+ch     bits 3-1 feedback | bit 0 connection (1: operators side by side)
//   0xE0+slot   bits 1-0 waveform
//
// Voices are track numbers 0-10. Voices 0-8 are the nine two-operator channels; in percussion
// mode voice 6 is the bass drum (both operators of channel 6) and voices 7-10 are the
// single-operator sounds snare drum, tom-tom, top cymbal and hi-hat (operator_slots.h).
//
// Every register write goes through the ports of the PC (pc::outp, pc::inp), spaced by reads of
// the status port; nothing is cached or skipped. The shadows below exist so that values can be
// recomputed (volume scaling, slides), and are plain fields so that the engine and tests can
// read them.

#include "engine/song/instruments.h"

#include <array>
#include <cstdint>

// What the driver remembers of one voice.
struct FmVoice {
    uint16_t frequencyHigh = 0;  // image of 0xB0+voice: key-on, block, F-number bits 9-8
    uint16_t frequencyLow = 0;   // F-number bits 7-0
    // The level registers (key-scale level, total level) of operator 1 and operator 2 as last
    // set by setOperatorLevels: the instrument's own levels, the reference for volume scaling.
    std::array<uint16_t, 2> operatorLevel{};
    bool keyOffBeforeNote = false;  // noteOn first releases the note at its old frequency
};

class FmChip {
public:
    static constexpr int VoiceCount = 11;
    static constexpr uint16_t CardIndexPort = 0x388;  // register number out, status in
    static constexpr uint16_t CardDataPort = 0x389;
    static constexpr uint16_t PercussionModeBit = 0x20;

    // Chip access (all zero until initialise).
    uint16_t indexPort = 0;
    uint16_t dataPort = 0;
    uint16_t percussionBit = 0;   // 0 or 0x20: bit 5 of 0xBD
    uint16_t depthBits = 0;       // 0, 0x40, 0x80 or 0xC0: bits 7-6 of 0xBD
    uint16_t percussionKeys = 0;  // bits 4-0 of 0xBD as the last percussion hit keyed them
    std::array<FmVoice, VoiceCount> voices{};

    // --- Chip access, detection and reset ---

    // Writes the low 8 bits of `value` to register `reg` (low 8 bits): index out, 6 status
    // reads, data out, 35 status reads. Does nothing before initialise (no ports yet).
    void writeRegister(int reg, int value);
    // True if a chip answers the timer 1 test. Leaves both timers stopped and their flags clear.
    bool detect();
    // Silences every voice and clears every register; percussion mode stays as it was.
    void reset();
    // Sets the defaults and looks for the chip; resets it only if it was found.
    bool initialise();
    void setWaveformSelect(int flag);
    void setPercussionMode(int flag);
    // Vibrato and tremolo depth: bit 0 deep vibrato (14 cents), bit 1 deep tremolo (4.8 dB).
    void setDepth(int value);
    uint16_t depth() const { return uint16_t(depthBits / 0x40); }
    bool percussionMode() const { return percussionBit != 0; }

    // --- Voices, operators, percussion and frequencies ---

    // Per-operator registers: (voice, operator 1 value, operator 2 value), operator 1 written
    // first. A single-slot percussion voice takes the first value only.
    void setOperatorCharacter(int voice, int op1, int op2);  // 0x20
    void setOperatorLevels(int voice, int op1, int op2);     // 0x40, also kept in operatorLevel
    void writeOperatorLevels(int voice, int op1, int op2);   // 0x40, operatorLevel untouched
    void setAttackDecay(int voice, int op1, int op2);        // 0x60
    void setSustainRelease(int voice, int op1, int op2);     // 0x80
    void setWaveforms(int voice, int op1, int op2);          // 0xE0

    // Per-channel registers.
    void setFeedbackConnection(int voice, int value);  // 0xC0+voice; not for voices 6+ in percussion mode
    void writeFrequencyLow(int voice, int value);      // 0xA0+voice
    void writeFrequencyHigh(int voice, int value);     // 0xB0+voice; not for voices 7+ in percussion mode

    // Keys a note on (block 0-7, F-number 0-1023). Ignores voices 6+ in percussion mode.
    void noteOn(int voice, int block, int fNumber);
    void noteOff(int voice);
    void setKeyOffBeforeNote(int voice, int flag);
    // The stored level of operator 2 when `op` is 2, else of operator 1.
    uint16_t operatorLevel(int voice, int op) const;

    // Volume 0-64 (64: the instrument's own levels), on both operators or on the carrier only.
    void setVolume(int voice, int volume);
    void setCarrierVolume(int voice, int volume);

    // Moves the frequency by `delta` F-number units, carrying into the next block up or down.
    void slideUp(int voice, int delta);
    void slideDown(int voice, int delta);

    // Strikes one percussion sound (key bit 0x01-0x10): key off, then key on.
    void hitPercussion(int keyBit);

    // Programs an instrument record into the voice's operators (and channel, for a melodic one).
    void programInstrument(int voice, const Instrument& instrument);
    void programInstrument(int voice, const BassDrumInstrument& instrument);
    void programInstrument(int voice, const PercussionInstrument& instrument);

    // The F-number of note 1-12 (C to B) corrected by `finetune` 19ths of the note's step;
    // 0 for any other note.
    static uint16_t noteFrequency(int note, int8_t finetune);

private:
    void writeOperators(int voice, uint8_t base, int op1, int op2);
    // Register 0xBD with the key bits given and the depth and percussion-mode bits as they are.
    void writeRhythm(int keyBits);
};
