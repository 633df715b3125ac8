// Volume: the instrument's own operator levels scaled toward silence, in integer arithmetic.

#include "engine/fm/fm_chip.h"

#include <algorithm>

namespace {

constexpr int TotalLevel = 0x3F;     // attenuation, 0.75 dB steps
constexpr int KeyScaleLevel = 0xC0;  // kept as the instrument has it
constexpr int Silent = 0xFF;         // full attenuation, key-scale bits included

bool isVoice(int voice) { return voice >= 0 && voice < FmChip::VoiceCount; }

// `steps` 0-63: 63 gives the stored level back, 0 the quietest (total level 63).
int scaledLevel(uint16_t stored, int steps) {
    int loudness = TotalLevel - (stored & TotalLevel);
    return (TotalLevel - steps * loudness / TotalLevel) | (stored & KeyScaleLevel);
}

}  // namespace

void FmChip::setVolume(int voice, int volume) {
    if (!isVoice(voice)) return;
    volume = std::clamp(volume, 0, 64);
    if (volume == 0) {
        writeOperatorLevels(voice, Silent, Silent);
        return;
    }
    const FmVoice& shadow = voices[voice];
    writeOperatorLevels(voice, scaledLevel(shadow.operatorLevel[0], volume - 1),
                        scaledLevel(shadow.operatorLevel[1], volume - 1));
}

// With frequency modulation only the carrier's level is the loudness; the modulator's level is
// the timbre and stays as the instrument has it.
void FmChip::setCarrierVolume(int voice, int volume) {
    if (!isVoice(voice)) return;
    volume = std::clamp(volume, 0, 64);
    if (volume == 0) {
        writeOperatorLevels(voice, Silent, Silent);
        return;
    }
    const FmVoice& shadow = voices[voice];
    writeOperatorLevels(voice, shadow.operatorLevel[0], scaledLevel(shadow.operatorLevel[1], volume - 1));
}
