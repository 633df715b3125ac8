// The one-pass rendering of a sample in which no write lands: every slot is processed with
// values derived from the registers in advance, channel by channel (a carrier right after its
// modulator, which is the order the cycles give them within a sample).

#include "platform/opl2/engine.h"
#include "platform/opl2/fast_tables.h"
#include "platform/opl2/lfo.h"
#include "platform/opl2/phase.h"

namespace opl2 {

namespace {

constexpr std::array<uint8_t, ChannelCount> ModulatorSlot = {0, 1, 2, 6, 7, 8, 12, 13, 14};

// Rhythm key bit of register BD for each slot (0: none).
constexpr std::array<uint8_t, SlotCount> RhythmKey = {0, 0, 0, 0, 0, 0, 0, 0,    0,
                                                      0, 0, 0, 0x10, 0x01, 0x04, 0x10, 0x08, 0x02};

#define OPL2_INLINE inline __attribute__((always_inline))

}  // namespace

bool Engine::canRenderInOnePass() const {
    if (cycleByCycle_) return false;
    const uint64_t base = sample_ * CyclesPerSample;
    if (events_.nextCycle() < base + CyclesPerSample) return false;
    // Channel registers are read up to 9 cycles late.
    if (anyChannelLanding_ && lastChannelLandingCycle_ + 9 >= base) return false;
    return true;
}

void Engine::markDirty(const RegisterEvent& e) {
    switch (e.target.kind) {
        case RegisterTarget::Kind::Nowhere:
            if (e.number == 0x08 || e.number == 0xBD) dirtySlots_ = 0x3FFFF;
            break;
        case RegisterTarget::Kind::Channel: {
            const int m = ModulatorSlot[e.target.index];
            dirtySlots_ |= (1u << m) | (1u << (m + 3));
            break;
        }
        case RegisterTarget::Kind::Operator: dirtySlots_ |= 1u << e.target.index; break;
    }
}

void Engine::refreshSlot(int slot) {
    SlotCache& c = slotCache_[slot];
    const int ch = ChannelOfSlot[slot];
    const uint8_t rA0 = registers_.channelByte(ch, ChFnumLow);
    const uint8_t rB0 = registers_.channelByte(ch, ChKeyBlockFnumHigh);
    const uint8_t rC0 = registers_.channelByte(ch, ChFeedbackConnection);
    const uint8_t r20 = registers_.operatorByte(slot, OpAmVibEgtKsrMult);
    const uint8_t r40 = registers_.operatorByte(slot, OpKslTl);
    const uint8_t r60 = registers_.operatorByte(slot, OpArDr);
    const uint8_t r80 = registers_.operatorByte(slot, OpSlRr);
    const int fnum = field::fnum(rA0, rB0);
    const int block = field::block(rB0);
    const int k = keyScaleOffset(fnum, block, registers_.noteSelect(), field::keyScaleRate(r20));

    const int attack = field::attackRate(r60);
    c.instantAttack = attack + (k >> 2) >= 15;
    c.rate[static_cast<int>(EnvelopeState::Attack)] = c.instantAttack ? NoRate : rateIndex(attack, k);
    c.rate[static_cast<int>(EnvelopeState::Decay)] = rateIndex(field::decayRate(r60), k);
    c.rate[static_cast<int>(EnvelopeState::Sustain)] =
        field::sustained(r20) ? NoRate : rateIndex(field::releaseRate(r80), k);
    c.rate[static_cast<int>(EnvelopeState::Release)] = rateIndex(field::releaseRate(r80), k);
    c.sustainTarget = static_cast<uint8_t>(field::sustainLevel(r80) == 15 ? 31 : field::sustainLevel(r80));
    c.scaledLevel = static_cast<int16_t>(keyScaleLevelAttenuation(fnum, block, field::keyScaleLevel(r40)) +
                                         4 * field::totalLevel(r40));
    c.tremoloMask = field::tremolo(r20) ? 0xFF : 0;
    c.waveform = static_cast<uint8_t>(field::waveform(registers_.operatorByte(slot, OpWaveform)));
    c.key = field::keyOn(rB0) || (registers_.rhythmMode() && (registers_.rhythmByte() & RhythmKey[slot]));
    const int f = field::vibrato(r20) ? vibratedFnum(fnum, cachedVibrato_, registers_.vibratoDeep()) : fnum;
    c.step = phaseStep(f, block, field::multiple(r20));

    ChannelCache& cc = channelCache_[ch];
    const int fb = field::feedback(rC0);
    cc.feedbackShift = static_cast<uint8_t>(fb == 0 ? 0 : 9 - fb);
    cc.feedbackMask = static_cast<int16_t>(fb == 0 ? 0 : 0x3FF);
    cc.additive = field::additive(rC0);
}

void Engine::refreshCaches() {
    const int vibrato = vibratoPosition(sample_);
    if (vibrato != cachedVibrato_) {
        cachedVibrato_ = vibrato;
        for (int s = 0; s < SlotCount; ++s)
            if (field::vibrato(registers_.operatorByte(s, OpAmVibEgtKsrMult))) dirtySlots_ |= 1u << s;
    }
    if (dirtySlots_ == 0) return;
    for (uint32_t d = dirtySlots_; d != 0; d &= d - 1) refreshSlot(__builtin_ctz(d));
    dirtySlots_ = 0;
    anyKey_ = false;
    for (const SlotCache& c : slotCache_) anyKey_ = anyKey_ || c.key;
}

template <bool Replaced>
OPL2_INLINE int Engine::runSlot(int slot, uint32_t modulationOrPhase, const FastGlobals& g) {
    Operator& op = operators_[slot];
    const SlotCache& k = slotCache_[slot];
    const int level = op.level;
    const bool key = k.key || g.compositeSineKey;
    EnvelopeState state = op.state;
    int next = level;
    bool keyOn = false;
    bool muted;
    if (state == EnvelopeState::Release) {
        if (key) {
            keyOn = true;
            muted = false;
            next = k.instantAttack ? 0 : level;
            state = EnvelopeState::Attack;
        } else {
            muted = level >= 504;
            next = muted ? SilentLevel : level + DecayAdd[g.increment[k.rate[3]]];
        }
    } else if (state == EnvelopeState::Attack) {
        muted = false;
        if (!key) {
            state = EnvelopeState::Release;
        } else if (level == 0) {
            state = EnvelopeState::Decay;
        } else {
            const int size = g.increment[k.rate[0]];
            if (size != 0) next = level + ((~level >> 1) >> (3 - size));
        }
    } else {
        muted = level >= 504;
        if (state == EnvelopeState::Decay && (level >> 4) == k.sustainTarget) {
            state = EnvelopeState::Sustain;
        } else {
            next = level + DecayAdd[g.increment[k.rate[static_cast<int>(state)]]];
        }
        if (muted) next = SilentLevel;
        if (!key) state = EnvelopeState::Release;
    }

    int a9 = level + k.scaledLevel + (g.tremolo & k.tremoloMask);
    if (a9 > SilentLevel) a9 = SilentLevel;
    const uint32_t phase = op.phase;
    const uint32_t lookup = Replaced ? modulationOrPhase : ((phase >> 9) + modulationOrPhase) & 0x3FF;
    const uint16_t w = WaveTables[k.waveform][lookup];
    int t = (w & 0x1FFF) + (a9 << 3);
    if (t > 3072) t = 3072;
    const int v = ExpTable[static_cast<size_t>(t)];
    const int out = (w & WaveNegative) ? ~v : v;

    op.output = static_cast<int16_t>(out);
    op.muted = muted;
    op.phase = ((keyOn ? 0 : phase) + k.step) & PhaseMask;
    op.level = static_cast<uint16_t>(next & 0x1FF);
    op.state = state;
    return out;
}

int32_t Engine::runSampleOnePass() {
    const uint64_t n = sample_;
    refreshCaches();
    const bool rhythm = registers_.rhythmMode();
    FastGlobals g;
    g.tremolo = tremoloAttenuation(tremoloValue(n), registers_.tremoloDeep());
    g.increment = IncrementTables[static_cast<size_t>(timerStateIndex(envelopeTimer(n)))].data();
    g.hiHatNoise = hiHatNoise(noise_);
    g.snareNoise = snareNoise(noise_);
    if (timers_.active()) timers_.advanceTo(n * CyclesPerSample + 1);
    g.compositeSineKey = registers_.compositeSineMode() && timers_.timer1Pulsed() &&
                         timers_.lastTimer1PulseSample() == n;

    // Slots 15-17 of the previous sample come first in this sample's total.
    int32_t total = accumulator_ + contribution(16, rhythm) + contribution(17, rhythm);
    const int melodic = rhythm ? 6 : 9;
    for (int ch = 0; ch < melodic; ++ch) {
        const int m = ModulatorSlot[ch];
        const int c = m + 3;
        Channel& chan = channels_[ch];
        const ChannelCache& cc = channelCache_[ch];
        const uint32_t fb = static_cast<uint32_t>(((chan.history1 + chan.history2) >> cc.feedbackShift) &
                                                  cc.feedbackMask);
        const int outM = runSlot<false>(m, fb, g);
        chan.additive = cc.additive;
        chan.history2 = chan.history1;
        chan.history1 = static_cast<int16_t>(outM);
        const int outC = runSlot<false>(c, cc.additive ? 0u : static_cast<uint32_t>(outM) & 0x3FF, g);
        if (cc.additive && !operators_[m].muted) total += outM;
        if (c < 15) {
            if (!operators_[c].muted) total += outC;
        } else if (c == 15) {
            accumulator_ = operators_[c].muted ? 0 : outC;
        }
    }
    if (rhythm) {
        // Bass drum: an ordinary channel 6, heard through its carrier only, twice.
        {
            Channel& chan = channels_[6];
            const ChannelCache& cc = channelCache_[6];
            const uint32_t fb = static_cast<uint32_t>(((chan.history1 + chan.history2) >> cc.feedbackShift) &
                                                      cc.feedbackMask);
            const int outM = runSlot<false>(12, fb, g);
            chan.additive = cc.additive;
            chan.history2 = chan.history1;
            chan.history1 = static_cast<int16_t>(outM);
            const int outC = runSlot<false>(15, cc.additive ? 0u : static_cast<uint32_t>(outM) & 0x3FF, g);
            accumulator_ = operators_[15].muted ? 0 : 2 * outC;
        }
        // Hi-hat and tom: no feedback, histories of channels 7 and 8 frozen.
        rhythmBits_.captureHiHat(operators_[13].phase >> 9);
        const int hiHat = runSlot<true>(13, static_cast<uint32_t>(hiHatPhase(rhythmBits_, g.hiHatNoise)), g);
        channels_[7].additive = channelCache_[7].additive;
        if (!operators_[13].muted) total += 2 * hiHat;
        const int tom = runSlot<false>(14, 0, g);
        channels_[8].additive = channelCache_[8].additive;
        if (!operators_[14].muted) total += 2 * tom;
        // Snare and cymbal: heard in the next sample's total.
        runSlot<true>(16, static_cast<uint32_t>(snarePhase(rhythmBits_, g.snareNoise)), g);
        rhythmBits_.captureCymbal(operators_[17].phase >> 9);
        runSlot<true>(17, static_cast<uint32_t>(cymbalPhase(rhythmBits_)), g);
    }
    noise_ = noiseSample(noise_);
    ++sample_;

    if (total == 0 && accumulator_ == 0 && !anyKey_) {
        bool rest = !g.compositeSineKey;
        for (const Operator& op : operators_)
            rest = rest && op.state == EnvelopeState::Release && op.level == SilentLevel;
        allAtRest_ = rest;
    }
    return total;
}

bool Engine::silentSampleAllowed() const {
    return allAtRest_ && !anyKey_ && dirtySlots_ == 0 && cachedVibrato_ == vibratoPosition(sample_) &&
           !(registers_.compositeSineMode() && timers_.active());
}

// Every slot at rest: only the phase accumulators, the modulators' values (0 or -1, which the
// feedback histories and the next notes' first samples use) and the cymbal bits move.
void Engine::runSilentSample() {
    const bool rhythm = registers_.rhythmMode();
    const int feedbackChannels = rhythm ? 7 : 9;
    for (int ch = 0; ch < feedbackChannels; ++ch) {
        const int m = ModulatorSlot[ch];
        Channel& chan = channels_[ch];
        const ChannelCache& cc = channelCache_[ch];
        const uint32_t fb = static_cast<uint32_t>(((chan.history1 + chan.history2) >> cc.feedbackShift) &
                                                  cc.feedbackMask);
        const uint32_t lookup = (operators_[m].phase >> 9) + fb;
        const int out = slotCache_[m].waveform == 0 ? -static_cast<int>((lookup >> 9) & 1) : 0;
        operators_[m].output = static_cast<int16_t>(out);
        chan.additive = cc.additive;
        chan.history2 = chan.history1;
        chan.history1 = static_cast<int16_t>(out);
    }
    if (rhythm) {
        channels_[7].additive = channelCache_[7].additive;
        channels_[8].additive = channelCache_[8].additive;
        rhythmBits_.captureCymbal(operators_[17].phase >> 9);
    }
    for (int s = 0; s < SlotCount; ++s)
        operators_[s].phase = (operators_[s].phase + slotCache_[s].step) & PhaseMask;
    accumulator_ = 0;
    noise_ = noiseSample(noise_);
    ++sample_;
}

}  // namespace opl2
