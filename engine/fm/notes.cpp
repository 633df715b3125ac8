// Notes: key-on and key-off, F-numbers with finetune, and slides across block boundaries.

#include "engine/fm/fm_chip.h"

#include <algorithm>
#include <array>

namespace {

constexpr int KeyOn = 0x20;

// F-numbers of C to B within one block, and each note's distance from the semitone below
// (for C, from 324: the B of the block below counted in this block).
constexpr std::array<uint16_t, 12> NoteFNumber = {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647};
constexpr std::array<uint16_t, 12> NoteStep = {19, 20, 22, 23, 24, 26, 27, 29, 30, 33, 34, 36};

// A slide leaves a block at the F-numbers of its lowest and its highest C: 343 is C in this
// block, 686 the C above it, the same pitch as 343 one block up.
constexpr int BlockBottom = 343;
constexpr int BlockTop = 686;
constexpr int LowestBlock = 0;
constexpr int HighestBlock = 7;
constexpr int HighestFNumber = 1023;

bool isVoice(int voice) { return voice >= 0 && voice < FmChip::VoiceCount; }

int blockOf(uint16_t high) { return (high >> 2) & 7; }

}  // namespace

uint16_t FmChip::noteFrequency(int note, int8_t finetune) {
    if (note < 1 || note > 12) return 0;
    int fNumber = NoteFNumber[note - 1];
    // Division truncating toward zero: -19 gives exactly the semitone below.
    if (finetune != 0) fNumber += finetune * NoteStep[note - 1] / 19;
    return uint16_t(fNumber);
}

void FmChip::noteOn(int voice, int block, int fNumber) {
    if (!isVoice(voice)) return;
    int high = block * 4 + (fNumber >> 8) + KeyOn;
    if (percussionMode() && voice >= 6) return;
    FmVoice& shadow = voices[voice];
    // Releases the sounding note at its old frequency, so the new one starts with an attack.
    if (shadow.keyOffBeforeNote) writeFrequencyHigh(voice, shadow.frequencyHigh & 0x1F);
    shadow.frequencyHigh = uint16_t(high);
    shadow.frequencyLow = uint16_t(fNumber & 0xFF);
    writeFrequencyLow(voice, fNumber & 0xFF);
    writeFrequencyHigh(voice, high);
}

void FmChip::noteOff(int voice) {
    if (!isVoice(voice) || (percussionMode() && voice >= 6)) return;
    FmVoice& shadow = voices[voice];
    shadow.frequencyHigh &= 0x1F;
    writeFrequencyHigh(voice, shadow.frequencyHigh);
}

// Slides keep the key-on bit as it is: a slide on a released note stays silent. The block is
// held within 0-7: in the top block the F-number rises on to the chip's highest, 1023, instead
// of carrying into the key-on bit; in block 0 it falls on to 0 instead of borrowing from it.
void FmChip::slideUp(int voice, int delta) {
    if (!isVoice(voice)) return;
    FmVoice& shadow = voices[voice];
    int f = (shadow.frequencyHigh & 3) * 256 + shadow.frequencyLow;
    if (f + delta > BlockTop) {
        if (blockOf(shadow.frequencyHigh) < HighestBlock) {
            delta = f + delta - BlockTop;
            shadow.frequencyLow = BlockBottom & 0xFF;
            shadow.frequencyHigh = uint16_t((shadow.frequencyHigh & 0xFC) + 4 + (BlockBottom >> 8));
            f = BlockBottom;
        } else {
            delta = std::min(delta, HighestFNumber - f);
        }
    }
    f += delta;
    shadow.frequencyLow = uint16_t(f & 0xFF);
    shadow.frequencyHigh = uint16_t((shadow.frequencyHigh & 0xFC) | (f >> 8));
    writeFrequencyHigh(voice, shadow.frequencyHigh);
    writeFrequencyLow(voice, shadow.frequencyLow);
}

void FmChip::slideDown(int voice, int delta) {
    if (!isVoice(voice)) return;
    FmVoice& shadow = voices[voice];
    int f = (shadow.frequencyHigh & 3) * 256 + shadow.frequencyLow;
    if (f - delta < BlockBottom) {
        if (blockOf(shadow.frequencyHigh) > LowestBlock) {
            delta = BlockBottom - (f - delta);
            shadow.frequencyLow = BlockTop & 0xFF;
            shadow.frequencyHigh = uint16_t((shadow.frequencyHigh & 0xFC) - 4 + (BlockTop >> 8));
            f = BlockTop;
        } else {
            delta = std::min(delta, f);
        }
    }
    f -= delta;
    shadow.frequencyLow = uint16_t(f & 0xFF);
    shadow.frequencyHigh = uint16_t((shadow.frequencyHigh & 0xFC) | (f >> 8));
    writeFrequencyHigh(voice, shadow.frequencyHigh);
    writeFrequencyLow(voice, shadow.frequencyLow);
}
