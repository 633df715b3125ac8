// The per-operator and per-channel registers of a voice.

#include "engine/fm/fm_chip.h"
#include "engine/fm/operator_slots.h"

namespace {

// The first five bases take an operator slot offset, the last three the channel number: voice 4
// has its attack and decay in 0x69 and 0x6C, but the low byte of its F-number in 0xA4.
constexpr uint8_t OperatorCharacter = 0x20;
constexpr uint8_t OperatorLevels = 0x40;
constexpr uint8_t AttackDecay = 0x60;
constexpr uint8_t SustainRelease = 0x80;
constexpr uint8_t Waveforms = 0xE0;
constexpr uint8_t FrequencyLow = 0xA0;
constexpr uint8_t FrequencyHigh = 0xB0;
constexpr uint8_t FeedbackConnection = 0xC0;

bool isVoice(int voice) { return voice >= 0 && voice < FmChip::VoiceCount; }

}  // namespace

// The slots are looked up on every call, so a voice number can reach other registers once
// percussion mode changes: with base 0x60, voice 7 means 0x71 and 0x74 in melodic mode, but 0x74
// alone in percussion mode, where op2 is dropped.
void FmChip::writeOperators(int voice, uint8_t base, int op1, int op2) {
    if (!isVoice(voice)) return;
    OperatorSlots slots = operatorSlots(voice, percussionMode());
    if (slots.count >= 1) writeRegister(base + slots.first, op1);
    if (slots.count == 2) writeRegister(base + slots.second, op2);
}

void FmChip::setOperatorCharacter(int voice, int op1, int op2) {
    writeOperators(voice, OperatorCharacter, op1, op2);
}

void FmChip::setOperatorLevels(int voice, int op1, int op2) {
    if (!isVoice(voice)) return;
    OperatorSlots slots = operatorSlots(voice, percussionMode());
    FmVoice& shadow = voices[voice];
    // A single-slot voice leaves entry 1 as it was, so the 0 passed for its second operator is not
    // stored.
    if (slots.count >= 1) shadow.operatorLevel[0] = uint16_t(op1 & 0xFF);
    if (slots.count == 2) shadow.operatorLevel[1] = uint16_t(op2 & 0xFF);
    writeOperators(voice, OperatorLevels, op1, op2);
}

void FmChip::writeOperatorLevels(int voice, int op1, int op2) { writeOperators(voice, OperatorLevels, op1, op2); }

void FmChip::setAttackDecay(int voice, int op1, int op2) { writeOperators(voice, AttackDecay, op1, op2); }

void FmChip::setSustainRelease(int voice, int op1, int op2) { writeOperators(voice, SustainRelease, op1, op2); }

void FmChip::setWaveforms(int voice, int op1, int op2) { writeOperators(voice, Waveforms, op1, op2); }

void FmChip::setFeedbackConnection(int voice, int value) {
    if (!isVoice(voice) || (percussionMode() && voice >= 6)) return;
    writeRegister(FeedbackConnection + voice, value);
}

void FmChip::writeFrequencyLow(int voice, int value) {
    if (!isVoice(voice)) return;
    writeRegister(FrequencyLow + voice, value);
}

void FmChip::writeFrequencyHigh(int voice, int value) {
    // Voice 6 passes, unlike in setFeedbackConnection, because the bass drum sounds on channel 6.
    // The highest voice, 10, gives 0xBA, so the sum cannot reach the rhythm register 0xBD.
    if (!isVoice(voice) || (percussionMode() && voice >= 7)) return;
    writeRegister(FrequencyHigh + voice, value);
}

void FmChip::setKeyOffBeforeNote(int voice, int flag) {
    if (!isVoice(voice)) return;
    voices[voice].keyOffBeforeNote = (flag & 1) != 0;
}

uint16_t FmChip::operatorLevel(int voice, int op) const {
    // The 0 for a voice out of range looks the same as a stored level of 0.
    if (!isVoice(voice)) return 0;
    return voices[voice].operatorLevel[op == 2 ? 1 : 0];
}
