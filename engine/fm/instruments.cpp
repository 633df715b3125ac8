// Instrument programming: each byte of a record goes unchanged into the register its field
// names, through the voice's operator slots.

#include "engine/fm/fm_chip.h"

void FmChip::programInstrument(int voice, const Instrument& instrument) {
    setOperatorCharacter(voice, instrument.ampVibEgKsrMulti[0], instrument.ampVibEgKsrMulti[1]);
    setAttackDecay(voice, instrument.attackDecay[0], instrument.attackDecay[1]);
    setSustainRelease(voice, instrument.sustainRelease[0], instrument.sustainRelease[1]);
    setFeedbackConnection(voice, instrument.feedbackAlg);
    setWaveforms(voice, instrument.waveform[0], instrument.waveform[1]);
    setOperatorLevels(voice, instrument.kslLevel[0], instrument.kslLevel[1]);
}

// The bass drum has both operators of channel 6 but no feedback/connection byte: 0xC6 keeps
// what it has.
void FmChip::programInstrument(int voice, const BassDrumInstrument& instrument) {
    setOperatorCharacter(voice, instrument.ampVibEgKsrMulti[0], instrument.ampVibEgKsrMulti[1]);
    setAttackDecay(voice, instrument.attackDecay[0], instrument.attackDecay[1]);
    setSustainRelease(voice, instrument.sustainRelease[0], instrument.sustainRelease[1]);
    setWaveforms(voice, instrument.waveform[0], instrument.waveform[1]);
    setOperatorLevels(voice, instrument.kslLevel[0], instrument.kslLevel[1]);
}

// One operator: the second value of each setter is not used by a single-slot voice.
void FmChip::programInstrument(int voice, const PercussionInstrument& instrument) {
    setOperatorCharacter(voice, instrument.ampVibEgKsrMulti, 0);
    setAttackDecay(voice, instrument.attackDecay, 0);
    setSustainRelease(voice, instrument.sustainRelease, 0);
    setWaveforms(voice, instrument.waveform, 0);
    setOperatorLevels(voice, instrument.kslLevel, 0);
}
