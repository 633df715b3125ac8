// The one-pass rendering of a sample in which no write lands: every slot is processed with
// values derived from the registers in advance, channel by channel (a carrier right after its
// modulator, which is the order the cycles give them within a sample).

#include "platform/opl2/engine.h"

#include <cstring>
#include "platform/opl2/dac.h"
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

bool Engine::canRenderInOnePass() {
    if (cycleByCycle_) return false;
    const uint64_t base = sample_ * CyclesPerSample;
    if (events_.nextCycle() < base + CyclesPerSample) return false;
    // Channel registers are read up to 9 cycles late.
    if (anyChannelLanding_ && lastChannelLandingCycle_ + 9 >= base) return false;
    // The composite sine mode keys every slot for the sample after a timer 1 overflow.
    if (registers_.compositeSineMode() && timers_.active()) {
        timers_.advanceTo(base + 1);
        if (timers_.timer1Pulsed() && timers_.lastTimer1PulseSample() == sample_) return false;
    }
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
    nextRefreshSample_ = 0;
}

void Engine::refreshSlot(int slot) {
    Operator& c = operators_[slot];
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
    c.tremolo = field::tremolo(r20);
    c.attenuation = static_cast<int16_t>(c.scaledLevel + (c.tremolo ? cachedTremolo_ : 0));
    c.waveform = static_cast<uint8_t>(field::waveform(registers_.operatorByte(slot, OpWaveform)));
    c.wave = WaveTables[c.waveform].data();
    c.key = field::keyOn(rB0) || (registers_.rhythmMode() && (registers_.rhythmByte() & RhythmKey[slot]));
    const int f = field::vibrato(r20) ? vibratedFnum(fnum, cachedVibrato_, registers_.vibratoDeep()) : fnum;
    c.step = phaseStep(f, block, field::multiple(r20));

    ChannelCache& cc = channelCache_[ch];
    const int fb = field::feedback(rC0);
    cc.feedbackShift = static_cast<uint8_t>(fb == 0 ? 0 : 9 - fb);
    cc.feedbackMask = static_cast<int16_t>(fb == 0 ? 0 : 0x3FF);
    cc.additive = field::additive(rC0);
    channels_[ch].additive = cc.additive;  // what the modulator reads from now on
    cc.heardMask = cc.additive ? -1 : 0;
    cc.modulationMask = cc.additive ? 0 : 0x3FF;
}

// The fields that follow the envelope state.
OPL2_INLINE void setState(Engine::Operator& op, EnvelopeState state) {
    op.state = state;
    op.rateNow = op.rate[static_cast<int>(state)];
    op.decayTarget = state == EnvelopeState::Decay ? static_cast<uint16_t>(op.sustainTarget << 4) : 0xFFFF;
    const bool release = state == EnvelopeState::Release;
    op.restable = release && !op.key;
    op.steady = state != EnvelopeState::Attack && release != op.key;
}

void Engine::refreshTremolo() {
    const uint64_t block = (sample_ + 63) >> 6;
    if (block == cachedTremoloBlock_) return;
    cachedTremoloBlock_ = block;
    const int tremolo = tremoloAttenuation(tremoloValue(sample_), registers_.tremoloDeep());
    if (tremolo == cachedTremolo_) return;
    cachedTremolo_ = tremolo;
    for (Operator& op : operators_)
        if (op.tremolo) op.attenuation = static_cast<int16_t>(op.scaledLevel + tremolo);
}

void Engine::refreshCaches() {
    refreshTremolo();
    const int vibrato = vibratoPosition(sample_);
    if (vibrato != cachedVibrato_) {
        cachedVibrato_ = vibrato;
        for (int s = 0; s < SlotCount; ++s)
            if (field::vibrato(registers_.operatorByte(s, OpAmVibEgtKsrMult))) dirtySlots_ |= 1u << s;
    }
    if (stateFieldsStale_) {
        for (Operator& op : operators_) {
            op.phase &= PhaseMask;
            setState(op, op.state);
        }
        for (int ch = 0; ch < ChannelCount; ++ch) channels_[ch].additive = channelCache_[ch].additive;
        stateFieldsStale_ = false;
    }
    if (dirtySlots_ == 0) return;
    if (dirtySlots_ == 0x3FFFF) {  // DAM may have changed
        cachedTremoloBlock_ = UINT64_MAX;
        cachedTremolo_ = -1;
        refreshTremolo();
    }
    for (uint32_t d = dirtySlots_; d != 0; d &= d - 1) {
        const int slot = __builtin_ctz(d);
        refreshSlot(slot);
        setState(operators_[slot], operators_[slot].state);
    }
    dirtySlots_ = 0;
    anyKey_ = false;
    for (const Operator& c : operators_) anyKey_ = anyKey_ || c.key;
    // Nothing to refresh before the next tremolo or vibrato step (or the next landing, which
    // resets this).
    const uint64_t vibratoStep = ((sample_ >> 10) + 1) << 10;
    const uint64_t tremoloStep = 64 * (((sample_ + 63) >> 6) + 1) - 63;
    nextRefreshSample_ = vibratoStep < tremoloStep ? vibratoStep : tremoloStep;
}

namespace {

// The envelope step outside the steady states: attack, key-on, key-off. Returned in registers.
struct UnsteadyStep {
    int next;
    bool muted;
    bool keyOn;  // restarts the phase after this sample's lookup
};

__attribute__((noinline)) UnsteadyStep unsteadyEnvelope(Engine::Operator& op, const uint8_t* increment,
                                                        const uint8_t* add) {
    const int level = op.level;
    const bool key = op.key;
    const EnvelopeState state = op.state;
    UnsteadyStep r{level, false, false};
    if (state == EnvelopeState::Attack) {
        if (!key) {
            setState(op, EnvelopeState::Release);
        } else if (level == 0) {
            setState(op, EnvelopeState::Decay);
        } else {
            const int size = increment[op.rateNow];
            if (size != 0) r.next = level + ((~level >> 1) >> (3 - size));
        }
    } else if (state == EnvelopeState::Release) {  // and the key on
        r.next = op.instantAttack ? 0 : level;
        r.keyOn = true;
        setState(op, EnvelopeState::Attack);
    } else {  // decay or sustain, key off: the old state's step, then release
        r.muted = level >= 504;
        r.next = level + add[op.rateNow];
        if ((level & 0x1F0) == op.decayTarget) r.next = level;
        if (r.muted) r.next = SilentLevel;
        setState(op, EnvelopeState::Release);
    }
    return r;
}

// Stage 1 of a slot that is not at rest: one envelope step, one phase step, and its value at
// lookup phase ((P + modulation) & 1023), or at `modulationOrPhase` itself when the rhythm
// replaces the phase. Returns the value; `heard` gets it, or 0 when the slot is muted. Only
// slots 16 and 17 keep value and mute flag (the next sample's total takes them).
template <bool Replaced, bool Keep>
OPL2_INLINE int runSlot(Engine::Operator& op, uint32_t modulationOrPhase, const uint8_t* increment,
                        const uint8_t* add, int& heard) {
    const int level = op.level;
    const uint32_t phase = op.phase;
    uint32_t phaseBase = phase;
    int next;
    bool muted;
    if (__builtin_expect(op.steady, 1)) {
        // A decay moves by at most 4 a step, so it cannot pass over its 16-wide sustain band;
        // the band check is needed only from the band's bottom on.
        muted = false;
        next = level + add[op.rateNow];
        if (__builtin_expect(level >= op.decayTarget, 0) && (level & 0x1F0) == op.decayTarget) {
            next = level;
            setState(op, EnvelopeState::Sustain);
        }
        if (__builtin_expect(level >= 504, 0)) {
            muted = true;
            next = SilentLevel;
        }
    } else {
        const UnsteadyStep step = unsteadyEnvelope(op, increment, add);
        next = step.next;
        muted = step.muted;
        if (step.keyOn) phaseBase = 0;
    }

    // Attenuations of 384 and more give 0 whatever the waveform, so the 9-bit clamp of the
    // level plus scaled level is covered by the clamp of t at 3072.
    const uint32_t lookup = Replaced ? modulationOrPhase : ((phase >> 9) + modulationOrPhase) & 0x3FF;
    const int w = op.wave[lookup];
    int t = (w & 0x1FFF) + ((level + op.attenuation) << 3);
    if (t > 3072) t = 3072;
    const int out = ExpTable[static_cast<size_t>(t)] ^ (w >> 15);  // one's complement when negative

    heard = muted ? 0 : out;
    if constexpr (Keep) {
        op.output = static_cast<int16_t>(out);
        op.muted = muted;
    }
    // Bits above 18 of the accumulator are never looked at (every reader takes P & 1023 or its
    // low bits), so the one-pass rendering lets them run.
    op.phase = phaseBase + op.step;
    op.level = next;
    return out;
}

// A slot at rest (released, level 511, key off) stays so; its value is 0, or -1 in the
// negative half of the sine, which only matters for a modulator.
OPL2_INLINE bool atRest(const Engine::Operator& op) { return op.level == SilentLevel && op.restable; }

OPL2_INLINE int modulatorAtRest(Engine::Operator& op, uint32_t feedback) {
    const uint32_t lookup = ((op.phase >> 9) + feedback) & 0x3FF;
    const int out = op.wave[lookup] >> 15;
    op.phase += op.step;
    return out;
}

template <bool Keep>
OPL2_INLINE void carrierAtRest(Engine::Operator& op) {
    if constexpr (Keep) op.muted = true;
    op.phase += op.step;
}

}  // namespace

// One melodic channel: the modulator with its feedback, then the carrier modulated by it.
// Returns what the channel adds to this sample's total (a channel 6-8 carrier is added to the
// next sample's: channel 6 through the accumulator, 7 and 8 from their stored values).
template <int Ch>
OPL2_INLINE int32_t Engine::runMelodicChannel(const FastGlobals& g) {
    constexpr int M = ModulatorSlot[Ch];
    constexpr bool Keep = M + 3 >= 16;
    Operator& mod = operators_[M];
    Operator& car = operators_[M + 3];
    Channel& chan = channels_[Ch];
    const ChannelCache& cc = channelCache_[Ch];
    const uint32_t fb =
        static_cast<uint32_t>(((chan.history1 + chan.history2) >> cc.feedbackShift) & cc.feedbackMask);
    int32_t total = 0;
    int outM;
    if (atRest(mod)) {
        outM = modulatorAtRest(mod, fb);
    } else {
        int heard;
        outM = runSlot<false, false>(mod, fb, g.increment, g.add, heard);
        total = heard & cc.heardMask;
    }
    chan.history2 = chan.history1;
    chan.history1 = outM;
    int heard = 0;
    if (atRest(car)) {
        carrierAtRest<Keep>(car);
    } else {
        runSlot<false, Keep>(car, static_cast<uint32_t>(outM) & cc.modulationMask, g.increment, g.add, heard);
    }
    if constexpr (Ch < 6) total += heard;
    if constexpr (Ch == 6) accumulator_ = heard;
    return total;
}

template <bool Rhythm>
OPL2_INLINE int32_t Engine::runSampleOnePassIn() {
    const uint64_t n = sample_;
    FastGlobals g;
    const size_t timer = static_cast<size_t>(timerStateIndex(envelopeTimer(n)));
    g.increment = IncrementTables[timer].data();
    g.add = AddTables[timer].data();

    // Slots 15-17 of the previous sample come first in this sample's total.
    const Operator& snare = operators_[16];
    const Operator& cymbal = operators_[17];
    int32_t total = (snare.muted ? 0 : snare.output) + (cymbal.muted ? 0 : cymbal.output);
    if constexpr (Rhythm) total *= 2;
    total += accumulator_;
    total += runMelodicChannel<0>(g);
    total += runMelodicChannel<1>(g);
    total += runMelodicChannel<2>(g);
    total += runMelodicChannel<3>(g);
    total += runMelodicChannel<4>(g);
    total += runMelodicChannel<5>(g);
    if constexpr (!Rhythm) {
        total += runMelodicChannel<6>(g);
        total += runMelodicChannel<7>(g);
        total += runMelodicChannel<8>(g);
    } else {
        const int hiHatNoiseBit = hiHatNoise(noise_);
        const int snareNoiseBit = snareNoise(noise_);
        // Bass drum: an ordinary channel 6, heard through its carrier only, twice.
        {
            Operator& mod = operators_[12];
            Operator& car = operators_[15];
            Channel& chan = channels_[6];
            const ChannelCache& cc = channelCache_[6];
            const uint32_t fb = static_cast<uint32_t>(((chan.history1 + chan.history2) >> cc.feedbackShift) &
                                                      cc.feedbackMask);
            int unused;
            const int outM = atRest(mod) ? modulatorAtRest(mod, fb) : runSlot<false, false>(mod, fb, g.increment, g.add, unused);
            chan.history2 = chan.history1;
            chan.history1 = outM;
            accumulator_ = 0;
            if (atRest(car)) {
                carrierAtRest<false>(car);
            } else {
                int heard;
                runSlot<false, false>(car, static_cast<uint32_t>(outM) & cc.modulationMask, g.increment, g.add, heard);
                accumulator_ = 2 * heard;
            }
        }
        // Hi-hat and tom: no feedback, histories of channels 7 and 8 frozen.
        Operator& hiHat = operators_[13];
        rhythmBits_.captureHiHat(hiHat.phase >> 9);
        if (atRest(hiHat)) {
            carrierAtRest<false>(hiHat);
        } else {
            int heard;
            runSlot<true, false>(hiHat, static_cast<uint32_t>(hiHatPhase(rhythmBits_, hiHatNoiseBit)), g.increment,
                                 g.add, heard);
            total += 2 * heard;
        }
        Operator& tom = operators_[14];
        if (atRest(tom)) {
            carrierAtRest<false>(tom);
        } else {
            int heard;
            runSlot<false, false>(tom, 0, g.increment, g.add, heard);
            total += 2 * heard;
        }
        // Snare and cymbal: heard in the next sample's total.
        int unused;
        Operator& sd = operators_[16];
        if (atRest(sd)) carrierAtRest<true>(sd);
        else runSlot<true, true>(sd, static_cast<uint32_t>(snarePhase(rhythmBits_, snareNoiseBit)), g.increment, g.add, unused);
        Operator& tc = operators_[17];
        rhythmBits_.captureCymbal(tc.phase >> 9);
        if (atRest(tc)) carrierAtRest<true>(tc);
        else runSlot<true, true>(tc, static_cast<uint32_t>(cymbalPhase(rhythmBits_)), g.increment, g.add, unused);
    }
    noise_ = noiseSample(noise_);
    ++sample_;
    return total;
}

OPL2_INLINE int32_t Engine::runSampleOnePass() {
    if (sample_ >= nextRefreshSample_) refreshCaches();
    const int32_t total = registers_.rhythmMode() ? runSampleOnePassIn<true>() : runSampleOnePassIn<false>();
    if (total == 0 && accumulator_ == 0 && !anyKey_) {
        bool rest = true;
        for (const Operator& op : operators_) rest = rest && op.state == EnvelopeState::Release && op.level == SilentLevel;
        allAtRest_ = rest;
    }
    return total;
}

OPL2_INLINE bool Engine::silentSampleAllowed() const {
    return allAtRest_ && !anyKey_ && dirtySlots_ == 0 && cachedVibrato_ == vibratoPosition(sample_) &&
           !(registers_.compositeSineMode() && timers_.active());
}

bool Engine::isSilent() const {
    return nextOutput_ == 0 && events_.empty() && silentSampleAllowed();
}

// Renders the samples before `limit` (no write lands in them); returns how many.
size_t Engine::renderOnePass(int16_t* out, uint64_t limit) {
    size_t i = 0;
    while (sample_ < limit) {
        if (silentSampleAllowed()) {
            // At rest up to the next landing or vibrato step.
            const uint64_t vibratoStep = ((sample_ >> 10) + 1) << 10;
            const uint64_t run = runSilentSamples((limit < vibratoStep ? limit : vibratoStep) - sample_);
            out[i] = nextOutput_;
            for (uint64_t k = 1; k < run; ++k) out[i + k] = 0;
            i += run;
            nextOutput_ = 0;
        } else {
            out[i++] = nextOutput_;
            nextOutput_ = dacOutput(runSampleOnePass());
        }
    }
    return i;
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
        const int out = operators_[m].waveform == 0 ? -static_cast<int>((lookup >> 9) & 1) : 0;
        operators_[m].output = static_cast<int16_t>(out);
        chan.additive = cc.additive;
        chan.history2 = chan.history1;
        chan.history1 = out;
    }
    if (rhythm) {
        channels_[7].additive = channelCache_[7].additive;
        channels_[8].additive = channelCache_[8].additive;
        rhythmBits_.captureCymbal(operators_[17].phase >> 9);
    }
    for (int s = 0; s < SlotCount; ++s)
        operators_[s].phase = (operators_[s].phase + operators_[s].step) & PhaseMask;
    accumulator_ = 0;
    noise_ = noiseSample(noise_);
    ++sample_;
}

// Up to `count` samples with every slot at rest, on local lanes the compiler can vectorise.
// While a modulator rests its history holds only 0 and -1, so its feedback term is 1023 when
// either entry is -1 (and FB != 0), else 0; its value is -1 when bit 9 of P + feedback is set
// and it plays the sine, else 0. Returns the samples rendered.
uint64_t Engine::runSilentSamples(uint64_t count) {
    const bool rhythm = registers_.rhythmMode();
    const int recording = rhythm ? 7 : 9;  // channels whose feedback history moves
    constexpr int Lanes = 12;
    alignas(16) uint32_t modPhase[Lanes] = {}, modStep[Lanes] = {};
    alignas(16) int32_t history1[Lanes] = {}, history2[Lanes] = {}, feedbackMask[Lanes] = {}, sine[Lanes] = {};
    alignas(16) uint32_t restPhase[Lanes] = {}, restStep[Lanes] = {};
    int restSlot[Lanes] = {};
    int restCount = 0;
    for (int ch = 0; ch < recording; ++ch) {
        const Channel& chan = channels_[ch];
        const bool small = (chan.history1 == 0 || chan.history1 == -1) && (chan.history2 == 0 || chan.history2 == -1);
        if (!small) {
            runSilentSample();
            return 1;
        }
        const Operator& op = operators_[ModulatorSlot[ch]];
        modPhase[ch] = op.phase & PhaseMask;
        modStep[ch] = op.step;
        history1[ch] = chan.history1;
        history2[ch] = chan.history2;
        feedbackMask[ch] = channelCache_[ch].feedbackMask;
        sine[ch] = op.waveform == 0 ? 1 : 0;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const int ch = ChannelOfSlot[s];
        if (!isCarrier(s) && ch < recording) continue;
        restSlot[restCount] = s;
        restPhase[restCount] = operators_[s].phase & PhaseMask;
        restStep[restCount] = operators_[s].step;
        ++restCount;
    }
    // Four lanes per vector; phases stay below 2^20, so signed lanes shift like unsigned ones.
    using V4 = int32_t __attribute__((vector_size(16)));
    V4 mp[3], ms[3], h1[3], h2[3], fm[3], sn[3], rp[3], rs[3];
    std::memcpy(mp, modPhase, sizeof mp);
    std::memcpy(ms, modStep, sizeof ms);
    std::memcpy(h1, history1, sizeof h1);
    std::memcpy(h2, history2, sizeof h2);
    std::memcpy(fm, feedbackMask, sizeof fm);
    std::memcpy(sn, sine, sizeof sn);
    std::memcpy(rp, restPhase, sizeof rp);
    std::memcpy(rs, restStep, sizeof rs);
    const V4 phaseMask = {static_cast<int32_t>(PhaseMask), static_cast<int32_t>(PhaseMask),
                          static_cast<int32_t>(PhaseMask), static_cast<int32_t>(PhaseMask)};
    uint32_t noise = noise_;
    for (uint64_t k = 0; k < count; ++k) {
        for (int j = 0; j < 3; ++j) {
            const V4 fb = (h1[j] | h2[j]) & fm[j];
            const V4 out = -((((mp[j] >> 9) + fb) >> 9) & sn[j]);
            h2[j] = h1[j];
            h1[j] = out;
            mp[j] = (mp[j] + ms[j]) & phaseMask;
            rp[j] = (rp[j] + rs[j]) & phaseMask;
        }
        noise = noiseSample(noise);
    }
    std::memcpy(modPhase, mp, sizeof mp);
    std::memcpy(history1, h1, sizeof h1);
    std::memcpy(history2, h2, sizeof h2);
    std::memcpy(restPhase, rp, sizeof rp);
    for (int ch = 0; ch < recording; ++ch) {
        Operator& op = operators_[ModulatorSlot[ch]];
        op.phase = modPhase[ch];
        op.output = static_cast<int16_t>(history1[ch]);
        channels_[ch].history1 = history1[ch];
        channels_[ch].history2 = history2[ch];
    }
    for (int i = 0; i < restCount; ++i) operators_[restSlot[i]].phase = restPhase[i];
    operators_[16].muted = operators_[17].muted = true;
    for (int ch = 0; ch < ChannelCount; ++ch) channels_[ch].additive = channelCache_[ch].additive;
    if (rhythm) {
        // The cymbal bits of the last sample: slot 17's phase before its last step.
        const Operator& tc = operators_[17];
        rhythmBits_.captureCymbal(((tc.phase - tc.step) & PhaseMask) >> 9);
    }
    accumulator_ = 0;
    noise_ = noise;
    sample_ += count;
    return count;
}

}  // namespace opl2
