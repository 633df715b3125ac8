// The one-pass rendering of a sample in which no write lands: every slot is processed with
// values derived from the registers in advance, channel by channel (a carrier right after its
// modulator, which is the order the cycles give them within a sample).

#include "platform/opl2/engine.h"

#include <emmintrin.h>

#include <bit>
#include <cstring>
#include "platform/opl2/channel_reads.h"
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

// A slot register lands in its slot's own cycle, after the slot has read its registers; a
// channel register is read in its slots' cycles through a delay line (channel_reads.h); the
// others act at once.
Engine::LandingSeen Engine::landingSeen(const RegisterEvent& e, uint64_t base) const {
    switch (e.target.kind) {
        case RegisterTarget::Kind::Operator: return LandingSeen::ByNone;
        case RegisterTarget::Kind::Channel: {
            const int ch = e.target.index;
            const auto field = static_cast<ChannelField>(e.target.field);
            if (static_cast<int64_t>(e.cycle) <= static_cast<int64_t>(base) + firstChannelRead(ch, field))
                return LandingSeen::ByAll;
            if (e.cycle > base + static_cast<uint64_t>(lastChannelRead(ch, field))) return LandingSeen::ByNone;
            return LandingSeen::BySome;
        }
        case RegisterTarget::Kind::Nowhere: break;
    }
    return LandingSeen::BySome;
}

// Every channel register's reads for the sample at `base` come after its last landing.
bool Engine::channelLandingsSeenWhole(uint64_t base) const {
    for (int ch = 0; ch < ChannelCount; ++ch)
        for (int field = 0; field < 3; ++field)
            if (channelLandingCycles_[ch][field] >
                static_cast<int64_t>(base) + firstChannelRead(ch, static_cast<ChannelField>(field)))
                return false;
    return true;
}

// The next sample can be rendered in one pass: no write lands in it (or every write landing in
// it is seen as `landingsAllowed` says, unless that is BySome), and no read in it looks back
// before an earlier landing.
bool Engine::canRenderInOnePass(LandingSeen landingsAllowed) {
    if (cycleByCycle_) return false;
    const uint64_t base = sample_ * CyclesPerSample;
    const uint64_t end = base + CyclesPerSample;
    for (size_t i = 0; i < events_.size() && events_[i].cycle < end; ++i)
        if (landingsAllowed == LandingSeen::BySome || landingSeen(events_[i], base) != landingsAllowed) return false;
    // Channel registers are read up to 9 cycles late.
    if (anyChannelLanding_ && lastChannelLandingCycle_ + 9 >= base && !channelLandingsSeenWhole(base)) return false;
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
    lanesStaleSlots_ |= 1u << slot;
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
    c.key = field::keyOn(rB0) || (registers_.rhythmMode() && (registers_.rhythmByte() & RhythmKey[slot]));
    const int f = field::vibrato(r20) ? vibratedFnum(fnum, cachedVibrato_, registers_.vibratoDeep()) : fnum;
    c.step = phaseStep(f, block, field::multiple(r20));

    ChannelCache& cc = channelCache_[ch];
    const int fb = field::feedback(rC0);
    cc.feedbackShift = static_cast<uint8_t>(fb == 0 ? 0 : 9 - fb);
    cc.feedbackMask = static_cast<int16_t>(fb == 0 ? 0 : 0x3FF);
    cc.additive = field::additive(rC0);
    channels_[ch].additive = cc.additive;  // what the modulator reads from now on
    cc.modulationMask = cc.additive ? 0 : 0x3FF;
}

void Engine::refreshTremolo() {
    const uint64_t block = (sample_ + 63) >> 6;
    if (block == cachedTremoloBlock_) return;
    cachedTremoloBlock_ = block;
    const int tremolo = tremoloAttenuation(tremoloValue(sample_), registers_.tremoloDeep());
    if (tremolo == cachedTremolo_) return;
    cachedTremolo_ = tremolo;
    for (int slot = 0; slot < SlotCount; ++slot) {
        Operator& op = operators_[slot];
        if (!op.tremolo) continue;
        op.attenuation = static_cast<int16_t>(op.scaledLevel + tremolo);
        lanesStaleSlots_ |= 1u << slot;
    }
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
        lanesCurrent_ = false;
        for (Operator& op : operators_) op.phase &= PhaseMask;
        for (int ch = 0; ch < ChannelCount; ++ch) channels_[ch].additive = channelCache_[ch].additive;
        stateFieldsStale_ = false;
    }
    if (dirtySlots_ != 0) {
        if (dirtySlots_ == 0x3FFFF) {  // DAM may have changed
            cachedTremoloBlock_ = UINT64_MAX;
            cachedTremolo_ = -1;
            refreshTremolo();
        }
        for (uint32_t d = dirtySlots_; d != 0; d &= d - 1) refreshSlot(__builtin_ctz(d));
        dirtySlots_ = 0;
        anyKey_ = false;
        for (const Operator& c : operators_) anyKey_ = anyKey_ || c.key;
    }
    // Nothing to refresh before the next tremolo or vibrato step (or the next landing, which
    // resets this).
    const uint64_t vibratoStep = ((sample_ >> 10) + 1) << 10;
    const uint64_t tremoloStep = 64 * (((sample_ + 63) >> 6) + 1) - 63;
    nextRefreshSample_ = vibratoStep < tremoloStep ? vibratoStep : tremoloStep;
}

namespace {

// Where the eight-lane vectors start: the modulators of channels 0-7, the modulator (lane 8) and
// carrier (lane 9) of channel 8, the carriers of channels 0-7.
constexpr int ModulatorLanes = 0, Channel8Lanes = 8, CarrierLanes = 16;
constexpr uint32_t RealLanes = 0xFF03FF;

constexpr int modulatorLane(int ch) { return ch == 8 ? Channel8Lanes : ch; }
constexpr int carrierLane(int ch) { return ch == 8 ? Channel8Lanes + 1 : CarrierLanes + ch; }
constexpr int laneOf(int slot) {
    return isCarrier(slot) ? carrierLane(ChannelOfSlot[slot]) : modulatorLane(ChannelOfSlot[slot]);
}

// Samples rendered between two passes of the DAC over their totals.
constexpr size_t LaneChunk = 256;

// Eight table entries at the indices of the lanes of `index`. The indices leave the vector unit
// as two quadwords (two transfers instead of eight) and the middle ones are taken out by
// rotating (with BMI2 one instruction that needs no copy); the entries come back as inserts
// from memory.
OPL2_INLINE __m128i gather8(const int16_t* table, __m128i index) {
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(index));
    const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    __m128i r = _mm_cvtsi32_si128(table[low & 0xFFFF]);
    r = _mm_insert_epi16(r, table[std::rotr(low, 16) & 0xFFFF], 1);
    r = _mm_insert_epi16(r, table[std::rotr(low, 32) & 0xFFFF], 2);
    r = _mm_insert_epi16(r, table[low >> 48], 3);
    r = _mm_insert_epi16(r, table[high & 0xFFFF], 4);
    r = _mm_insert_epi16(r, table[std::rotr(high, 16) & 0xFFFF], 5);
    r = _mm_insert_epi16(r, table[std::rotr(high, 32) & 0xFFFF], 6);
    return _mm_insert_epi16(r, table[high >> 48], 7);
}

// The entry at the index of lane `Lane` in that lane, the other lanes 0.
template <int Lane>
OPL2_INLINE __m128i gather1(const int16_t* table, __m128i index) {
    static_assert(Lane == 0 || Lane == 1);
    const auto pair = static_cast<uint32_t>(_mm_cvtsi128_si32(index));
    return _mm_insert_epi16(_mm_setzero_si128(), table[Lane == 0 ? pair & 0xFFFF : pair >> 16], Lane);
}

OPL2_INLINE __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
OPL2_INLINE void store(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }

// Operator values from wave words (logsin in bits 0-12, the sign in bit 15) and lookup
// attenuations: the exp of their sum, clamped at 3072, the sign applied as a ones' complement.
// Eight lanes (Lane < 0), or lane `Lane` alone.
template <int Lane>
OPL2_INLINE __m128i operatorValues(const int16_t* exp, __m128i wave, __m128i attenuation) {
    const __m128i sum = _mm_add_epi16(wave, attenuation);
    if constexpr (Lane < 0)
        return gather8(exp, sum);
    else
        return gather1<Lane>(exp, sum);
}

// The lookup phase of four lanes: bits 24-9 of the accumulator.
OPL2_INLINE __m128i lookupPhase4(const uint32_t* phase) { return _mm_srai_epi32(load(phase), 16); }

// The attenuation added to the logsin in the lookup: (L + KSL + TL + tremolo) * 8, at most 3072
// (which the exponent turns into 0).
OPL2_INLINE __m128i lookupAttenuation(__m128i level, __m128i attenuation) {
    return _mm_min_epi16(_mm_slli_epi16(_mm_add_epi16(level, attenuation), 3), _mm_set1_epi16(3072));
}

// The totals of `count` samples from their pairs of partial sums (this sample's, the next
// one's) and what the sample before left for the first; returns what the last leaves.
OPL2_INLINE int32_t sampleTotals(const __m128i* parts, size_t count, int32_t carry, int32_t* totals) {
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i a = _mm_unpacklo_epi32(parts[k], parts[k + 1]);
        const __m128i b = _mm_unpacklo_epi32(parts[k + 2], parts[k + 3]);
        const __m128i c = _mm_unpackhi_epi32(parts[k], parts[k + 1]);
        const __m128i d = _mm_unpackhi_epi32(parts[k + 2], parts[k + 3]);
        const __m128i now = _mm_add_epi32(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        const __m128i next = _mm_add_epi32(_mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d));
        const __m128i before = _mm_or_si128(_mm_slli_si128(next, 4), _mm_cvtsi32_si128(carry));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(totals + k), _mm_add_epi32(now, before));
        carry = _mm_cvtsi128_si32(_mm_shuffle_epi32(next, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    for (; k < count; ++k) {
        alignas(16) int32_t p[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(p), parts[k]);
        totals[k] = carry + p[0] + p[1];
        carry = p[2] + p[3];
    }
    return carry;
}

// One bit per 16-bit lane of a mask vector.
OPL2_INLINE uint32_t laneBits(__m128i mask) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, mask)) & 0xFF);
}

}  // namespace

void Engine::setLaneState(int lane, EnvelopeState state) {
    Lanes& l = lanes_;
    const auto i = static_cast<size_t>(lane);
    l.state[i] = static_cast<uint8_t>(state);
    const uint8_t rate = l.rate[i][static_cast<size_t>(state)];
    l.rateNow[i] = rate;
    l.fastPattern[i] = FastPatterns[rate];
    l.slowPattern[i] = SlowPatterns[rate];
    const bool attack = state == EnvelopeState::Attack;
    l.attack[i] = static_cast<int16_t>(attack ? -1 : 0);
    l.hitMask[i] = static_cast<int16_t>(attack ? 0x1FF : state == EnvelopeState::Decay ? 0x1F0 : 0);
    l.hitTarget[i] = static_cast<int16_t>(attack ? 0 : state == EnvelopeState::Decay ? l.sustainTarget[i] << 4 : -1);
    const bool steady = attack ? l.key[i] : (state == EnvelopeState::Release) != l.key[i];
    const uint32_t bit = 1u << lane;
    l.steady = steady ? l.steady | bit : l.steady & ~bit;
    l.patternsStale = true;
    l.envelopeDue = true;
}

void Engine::initLanes() {
    Lanes& l = lanes_;
    l = Lanes{};
    for (int i = 0; i < Lanes::Count; ++i) {
        l.level[i] = SilentLevel;
        l.lookup[i] = 3072;
        l.hitTarget[i] = -1;
        l.muted[i] = -1;
        l.state[i] = static_cast<uint8_t>(EnvelopeState::Release);
    }
}

// The values a slot's lane takes from its registers (as the caches have them).
void Engine::loadLaneSlot(int slot) {
    Lanes& l = lanes_;
    const Operator& op = operators_[slot];
    const int lane = laneOf(slot);
    const auto i = static_cast<size_t>(lane);
    l.attenuation[i] = op.attenuation;
    l.waveBase[i] = static_cast<int16_t>(op.waveform * 1024);
    l.step[i] = op.step << 7;
    l.key[i] = op.key;
    l.instantAttack[i] = op.instantAttack;
    l.sustainTarget[i] = op.sustainTarget;
    l.rate[i] = op.rate;
    setLaneState(lane, op.state);
}

// ... and a channel's.
void Engine::loadLaneChannel(int ch) {
    Lanes& l = lanes_;
    const bool rhythm = registers_.rhythmMode();
    const ChannelCache& cc = channelCache_[ch];
    const bool rhythmSlots = rhythm && ch >= 7;  // hi-hat and tom, snare and cymbal
    const auto m = static_cast<size_t>(modulatorLane(ch));
    const auto c = static_cast<size_t>(carrierLane(ch));
    l.feedbackFactor[m] = static_cast<int16_t>(cc.feedbackMask == 0 ? 0 : 1 << (16 - cc.feedbackShift));
    l.feedbackMask[m] = static_cast<int16_t>(rhythmSlots ? 0 : cc.feedbackMask);
    l.modulationMask[c] = static_cast<int16_t>(rhythmSlots ? 0 : cc.modulationMask);
    int modulatorWeight = cc.additive ? 1 : 0;
    int carrierWeight = 1;
    if (rhythm && ch >= 6) {
        modulatorWeight = ch == 6 ? 0 : 2;
        carrierWeight = 2;
    }
    // Slots 15-17, the carriers of channels 6-8, reach the accumulator after its latch.
    l.weightNow[m] = static_cast<int16_t>(modulatorWeight);
    l.weightNow[c] = static_cast<int16_t>(ch < 6 ? carrierWeight : 0);
    l.weightNext[c] = static_cast<int16_t>(ch < 6 ? 0 : carrierWeight);
}

// The lanes from the slots. When only one-pass runs have gone on since the lanes were stored,
// their state is still there and only the slots whose registers changed are loaded again.
void Engine::loadLanes() {
    Lanes& l = lanes_;
    if (lanesCurrent_) {
        for (uint32_t d = lanesStaleSlots_; d != 0; d &= d - 1) {
            const int slot = __builtin_ctz(d);
            loadLaneSlot(slot);
            loadLaneChannel(ChannelOfSlot[slot]);
        }
    } else {
        for (int slot = 0; slot < SlotCount; ++slot) {
            const Operator& op = operators_[slot];
            const auto i = static_cast<size_t>(laneOf(slot));
            l.level[i] = static_cast<int16_t>(op.level);
            l.phase[i] = op.phase << 7;
            loadLaneSlot(slot);
        }
        for (int ch = 0; ch < ChannelCount; ++ch) {
            const auto m = static_cast<size_t>(modulatorLane(ch));
            l.history1[m] = static_cast<int16_t>(channels_[ch].history1);
            l.history2[m] = static_cast<int16_t>(channels_[ch].history2);
            loadLaneChannel(ch);
        }
    }
    lanesStaleSlots_ = 0;
    const Operator& snare = operators_[16];
    const Operator& cymbal = operators_[17];
    l.carry = ((snare.muted ? 0 : snare.output) + (cymbal.muted ? 0 : cymbal.output)) * (registers_.rhythmMode() ? 2 : 1) +
              accumulator_;
    l.lastStepSample = UINT64_MAX;
    deriveLaneEnvelopes();
}

void Engine::storeLanes() {
    const Lanes& l = lanes_;
    lanesCurrent_ = true;
    lanesStaleSlots_ = 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        Operator& op = operators_[slot];
        const auto i = static_cast<size_t>(laneOf(slot));
        op.phase = l.phase[i] >> 7;
        op.level = l.level[i];
        op.state = static_cast<EnvelopeState>(l.state[i]);
    }
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const auto m = static_cast<size_t>(modulatorLane(ch));
        channels_[ch].history1 = l.history1[m];
        channels_[ch].history2 = l.history2[m];
    }
    // What slots 15-17 were muted in the last sample: the envelope step at its end may have
    // changed that since.
    const bool stepped = l.lastStepSample + 1 == sample_;
    const auto mutedLast = [&](int k, size_t lane) { return (stepped ? l.lastMuted[k] : l.muted[lane]) != 0; };
    constexpr auto Slot15 = static_cast<size_t>(laneOf(15)), Slot16 = static_cast<size_t>(laneOf(16)),
                   Slot17 = static_cast<size_t>(laneOf(17));
    operators_[16].output = l.output[Slot16];
    operators_[16].muted = mutedLast(1, Slot16);
    operators_[17].output = l.output[Slot17];
    operators_[17].muted = mutedLast(2, Slot17);
    accumulator_ = mutedLast(0, Slot15) ? 0 : l.output[Slot15] * l.weightNext[Slot15];
}

// From the levels: the lookup attenuations, the muting and weights of the next sample, whether
// its envelope step must run whatever the timer says (a state change or a jump to 511 due), and
// the lanes that cannot change until then.
void Engine::deriveLaneEnvelopes() {
    Lanes& l = lanes_;
    const __m128i silent = _mm_set1_epi16(SilentLevel);
    __m128i due = _mm_setzero_si128();
    uint32_t still = 0;
    for (int v = 0; v < 3; ++v) {
        const __m128i level = load(l.level + 8 * v);
        store(l.lookup + 8 * v, lookupAttenuation(level, load(l.attenuation + 8 * v)));
        // Outside attack a level of 504 or more adds nothing and goes to 511.
        const __m128i muted = _mm_andnot_si128(load(l.attack + 8 * v), _mm_cmpgt_epi16(level, _mm_set1_epi16(503)));
        store(l.muted + 8 * v, muted);
        store(l.heardNow + 8 * v, _mm_andnot_si128(muted, load(l.weightNow + 8 * v)));
        store(l.heardNext + 8 * v, _mm_andnot_si128(muted, load(l.weightNext + 8 * v)));
        const __m128i atSilent = _mm_cmpeq_epi16(level, silent);
        const __m128i hit = _mm_cmpeq_epi16(_mm_and_si128(level, load(l.hitMask + 8 * v)), load(l.hitTarget + 8 * v));
        due = _mm_or_si128(due, _mm_or_si128(hit, _mm_andnot_si128(atSilent, muted)));
        still |= laneBits(_mm_and_si128(muted, atSilent)) << (8 * v);
    }
    l.envelopeDue = _mm_movemask_epi8(due) != 0;
    still &= RealLanes;
    if (still != l.still || l.patternsStale) {
        l.still = still;
        gatherStepPatterns();
    }
}

// The increments any lane that can change may take, to tell the samples without a step.
void Engine::gatherStepPatterns() {
    Lanes& l = lanes_;
    uint16_t fast = 0, slow = 0;
    for (uint32_t live = RealLanes & ~l.still; live != 0; live &= live - 1) {
        const auto i = static_cast<size_t>(__builtin_ctz(live));
        fast = static_cast<uint16_t>(fast | l.fastPattern[i]);
        slow = static_cast<uint16_t>(slow | l.slowPattern[i]);
    }
    l.fastSamples = 0;
    for (int n = 0; n < 8; ++n) {  // parity n & 1, low bits (n >> 1) & 3
        const int at = 2 * ((n & 1) * 4 + ((n >> 1) & 3));
        if ((fast >> at) & 3) l.fastSamples = static_cast<uint8_t>(l.fastSamples | 1 << n);
    }
    l.slowSteps = slow;
    l.patternsStale = false;
}

// Lanes off the steady path (only at the start of a run: the key inputs change only with
// writes) take their envelope step one by one, from the level before it; it lands at the
// sample's end. Their muting of this sample comes from it.
__attribute__((noinline)) void Engine::prepareUnsteadyLanes(EnvelopeTimer timer) {
    Lanes& l = lanes_;
    const auto timerIndex = static_cast<size_t>(timerStateIndex(timer));
    const uint8_t* increment = IncrementTables[timerIndex].data();
    const uint8_t* add = AddTables[timerIndex].data();
    const uint32_t unsteady = ~l.steady & RealLanes;
    for (uint32_t u = unsteady; u != 0; u &= u - 1) {
        const int lane = __builtin_ctz(u);
        const auto i = static_cast<size_t>(lane);
        const int level = l.level[i];
        const auto state = static_cast<EnvelopeState>(l.state[i]);
        int next = level;
        bool muted = false, keyOn = false;
        if (state == EnvelopeState::Attack) {
            if (!l.key[i]) {
                setLaneState(lane, EnvelopeState::Release);
            } else if (level == 0) {
                setLaneState(lane, EnvelopeState::Decay);
            } else {
                const int size = increment[l.rateNow[i]];
                if (size != 0) next = level + ((~level >> 1) >> (3 - size));
            }
        } else if (state == EnvelopeState::Release) {  // and the key on
            next = l.instantAttack[i] ? 0 : level;
            keyOn = true;
            setLaneState(lane, EnvelopeState::Attack);
        } else {  // decay or sustain, key off: the old state's step, then release
            muted = level >= 504;
            next = level + add[l.rateNow[i]];
            if ((level & 0x1F0) == l.hitTarget[i]) next = level;
            if (muted) next = SilentLevel;
            setLaneState(lane, EnvelopeState::Release);
        }
        l.pending[i] = {static_cast<int16_t>(next), keyOn};
        l.muted[i] = static_cast<int16_t>(muted ? -1 : 0);
        l.heardNow[i] = muted ? 0 : l.weightNow[i];
        l.heardNext[i] = muted ? 0 : l.weightNext[i];
    }
    l.pendingLanes = unsteady;
    l.envelopeDue = true;
}

// The envelope step of every lane at the end of a sample, from the levels before it, then the
// values derived from the new levels.
__attribute__((noinline)) void Engine::stepLaneEnvelopes(EnvelopeTimer timer, uint64_t n) {
    Lanes& l = lanes_;
    const __m128i fastCount = _mm_cvtsi32_si128(2 * (timer.parity * 4 + timer.low));
    const __m128i slowCount = _mm_cvtsi32_si128(timer.shift);
    const __m128i parity = _mm_set1_epi16(static_cast<int16_t>(timer.parity));
    const __m128i three = _mm_set1_epi16(3);
    uint32_t hits = 0;
    for (int v = 0; v < 3; ++v) {
        const __m128i level = load(l.level + 8 * v);
        __m128i fast = _mm_and_si128(_mm_srl_epi16(load(l.fastPattern + 8 * v), fastCount), three);
        fast = _mm_sub_epi16(fast, _mm_cmpeq_epi16(fast, three));  // size 3 adds 4
        const __m128i slow = _mm_and_si128(_mm_srl_epi16(load(l.slowPattern + 8 * v), slowCount), parity);
        // A decay moves by at most 4 a step, so it cannot pass over its 16-wide sustain band.
        const __m128i hit = _mm_cmpeq_epi16(_mm_and_si128(level, load(l.hitMask + 8 * v)), load(l.hitTarget + 8 * v));
        hits |= laneBits(hit) << (8 * v);
        const __m128i add = _mm_andnot_si128(hit, _mm_add_epi16(fast, slow));
        // Added: 1, 2 or 4 outside attack; in attack (~L >> 1) >> 2, >> 1 or >> 0, as
        // ((~L >> 1) * add) >> 2.
        const __m128i attack = load(l.attack + 8 * v);
        const __m128i factor = _mm_or_si128(
            _mm_and_si128(attack, _mm_srai_epi16(_mm_xor_si128(level, _mm_set1_epi16(-1)), 1)),
            _mm_andnot_si128(attack, _mm_set1_epi16(4)));
        __m128i next = _mm_add_epi16(level, _mm_srai_epi16(_mm_mullo_epi16(factor, add), 2));
        const __m128i muted = load(l.muted + 8 * v);
        next = _mm_or_si128(_mm_andnot_si128(muted, next), _mm_and_si128(muted, _mm_set1_epi16(SilentLevel)));
        store(l.level + 8 * v, next);
    }
    for (uint32_t h = hits & RealLanes & ~l.pendingLanes; h != 0; h &= h - 1) {
        const int lane = __builtin_ctz(h);
        const bool attack = l.state[static_cast<size_t>(lane)] == static_cast<uint8_t>(EnvelopeState::Attack);
        setLaneState(lane, attack ? EnvelopeState::Decay : EnvelopeState::Sustain);
    }
    for (uint32_t p = l.pendingLanes; p != 0; p &= p - 1) {
        const auto i = static_cast<size_t>(__builtin_ctz(p));
        l.level[i] = l.pending[i].next;
        if (l.pending[i].keyOn) l.phase[i] = l.step[i];
    }
    l.pendingLanes = 0;
    l.lastMuted[0] = l.muted[laneOf(15)];
    l.lastMuted[1] = l.muted[laneOf(16)];
    l.lastMuted[2] = l.muted[laneOf(17)];
    l.lastStepSample = n;
    deriveLaneEnvelopes();
}

struct Engine::LanePhases {
    static constexpr int Lane[5] = {0, 4, Channel8Lanes, CarrierLanes, CarrierLanes + 4};  // of four each
    __m128i words[5];
    OPL2_INLINE void load(const Lanes& l) {
        for (int w = 0; w < 5; ++w) words[w] = _mm_load_si128(reinterpret_cast<const __m128i*>(l.phase + Lane[w]));
    }
    OPL2_INLINE void store(Lanes& l) const {
        for (int w = 0; w < 5; ++w) _mm_store_si128(reinterpret_cast<__m128i*>(l.phase + Lane[w]), words[w]);
    }
};

// One sample of every slot in lanes: the phase steps of all slots at once, the waveform and
// exponent lookups of the modulators, then of the carriers they modulate; the envelope step
// at the end when some lane can change in it.
template <bool Rhythm>
OPL2_INLINE __m128i Engine::laneSample(LanePhases& phases, uint64_t n) {
    Lanes& l = lanes_;
    if (__builtin_expect((~l.steady & RealLanes) != 0, 0)) prepareUnsteadyLanes(envelopeTimer(n));

    // Phase step; the lookup phase P (in the low 10 bits) from before it.
    __m128i* phase = phases.words;
    __m128i p32[5];
    for (int w = 0; w < 5; ++w) {
        p32[w] = _mm_srai_epi32(phase[w], 16);
        phase[w] = _mm_add_epi32(phase[w], load(l.step + LanePhases::Lane[w]));
    }
    const __m128i modulatorPhase = _mm_packs_epi32(p32[0], p32[1]);
    const __m128i channel8Phase = _mm_packs_epi32(p32[2], p32[2]);
    const __m128i carrierPhase = _mm_packs_epi32(p32[3], p32[4]);

    const int16_t* wave = WaveSigned.data();
    const int16_t* exp = ExpSigned.data();
    const __m128i mask10 = _mm_set1_epi16(0x3FF);

    // Modulators: feedback from the two previous values ((h1 + h2) >> (9 - FB) as a high
    // product), lookups.
    const __m128i h1 = load(l.history1), h1x = load(l.history1 + Channel8Lanes);
    auto modulatorIndex = [&](int lane, __m128i h, __m128i lookupPhase) {
        const __m128i feedback = _mm_and_si128(
            _mm_mulhi_epi16(_mm_add_epi16(h, load(l.history2 + lane)), load(l.feedbackFactor + lane)),
            load(l.feedbackMask + lane));
        return _mm_add_epi16(load(l.waveBase + lane), _mm_and_si128(_mm_add_epi16(lookupPhase, feedback), mask10));
    };
    __m128i index = modulatorIndex(ModulatorLanes, h1, modulatorPhase);
    __m128i indexX = modulatorIndex(Channel8Lanes, h1x, channel8Phase);
    int snareIndex = 0, cymbalIndex = 0;
    if constexpr (Rhythm) {
        // The hi-hat takes the cymbal bits of the previous sample, the cymbal those of this one.
        rhythmBits_.captureHiHat(static_cast<uint32_t>(_mm_extract_epi16(modulatorPhase, 7)));
        index = _mm_insert_epi16(index, l.waveBase[7] + hiHatPhase(rhythmBits_, hiHatNoise(noise_)), 7);
        snareIndex = l.waveBase[laneOf(16)] + snarePhase(rhythmBits_, snareNoise(noise_));
        rhythmBits_.captureCymbal(static_cast<uint32_t>(_mm_extract_epi16(channel8Phase, 1)));
        cymbalIndex = l.waveBase[laneOf(17)] + cymbalPhase(rhythmBits_);
    }
    const __m128i m = operatorValues<-1>(exp, gather8(wave, index), load(l.lookup));
    const __m128i mx = operatorValues<0>(exp, gather1<0>(wave, indexX), load(l.lookup + Channel8Lanes));
    if constexpr (Rhythm) {
        // The histories of channels 7 and 8 stay as they are.
        const __m128i record = _mm_setr_epi16(-1, -1, -1, -1, -1, -1, -1, 0);
        store(l.history2, _mm_or_si128(_mm_and_si128(record, h1), _mm_andnot_si128(record, load(l.history2))));
        store(l.history1, _mm_or_si128(_mm_and_si128(record, m), _mm_andnot_si128(record, h1)));
    } else {
        store(l.history2, h1);
        store(l.history2 + Channel8Lanes, h1x);
        store(l.history1, m);
        store(l.history1 + Channel8Lanes, mx);
    }

    // Carriers, modulated by this sample's modulator values (channel 8's from lane 8 to 9).
    index = _mm_add_epi16(
        load(l.waveBase + CarrierLanes),
        _mm_and_si128(_mm_add_epi16(carrierPhase, _mm_and_si128(m, load(l.modulationMask + CarrierLanes))), mask10));
    indexX = _mm_add_epi16(
        load(l.waveBase + Channel8Lanes),
        _mm_and_si128(_mm_add_epi16(channel8Phase, _mm_and_si128(_mm_slli_si128(mx, 2), load(l.modulationMask + Channel8Lanes))),
                      mask10));
    if constexpr (Rhythm) {
        index = _mm_insert_epi16(index, snareIndex, 7);
        indexX = _mm_insert_epi16(indexX, cymbalIndex, 1);
    }
    const __m128i c = operatorValues<-1>(exp, gather8(wave, index), load(l.lookup + CarrierLanes));
    const __m128i x = _mm_or_si128(mx, operatorValues<1>(exp, gather1<1>(wave, indexX), load(l.lookup + Channel8Lanes)));
    store(l.output + CarrierLanes, c);
    store(l.output + Channel8Lanes, x);

    // What this sample's total and the next one's (the carriers of channels 6-8) get, as two
    // pairs of partial sums.
    const __m128i now =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(m, load(l.heardNow)), _mm_madd_epi16(x, load(l.heardNow + Channel8Lanes))),
                      _mm_madd_epi16(c, load(l.heardNow + CarrierLanes)));
    const __m128i next = _mm_add_epi32(_mm_madd_epi16(x, load(l.heardNext + Channel8Lanes)),
                                       _mm_madd_epi16(c, load(l.heardNext + CarrierLanes)));
    const __m128i parts = _mm_add_epi32(_mm_unpacklo_epi64(now, next), _mm_unpackhi_epi64(now, next));

    // The envelope step, in the samples where some lane can take one: a fast rate steps by the
    // timer's parity and low bits (n & 7), a slow one only at parity 1, by the timer's shift.
    bool step = l.envelopeDue || ((l.fastSamples >> (n & 7)) & 1) != 0;
    if (!step && (n & 1) && l.slowSteps != 0) step = ((l.slowSteps >> envelopeTimer(n).shift) & 1) != 0;
    if (step) {
        phases.store(l);  // a key-on there restarts a phase
        stepLaneEnvelopes(envelopeTimer(n), n);
        phases.load(l);
    }

    if constexpr (Rhythm) noise_ = noiseSample(noise_);
    return parts;
}

// A refresh while the lanes run: no register changed, so only the slots' attenuations and
// phase increments (tremolo and vibrato steps) can differ, and they go straight into the lanes.
// Most tremolo steps leave the attenuation as it is.
__attribute__((noinline)) void Engine::refreshLanes() {
    const int tremolo = cachedTremolo_, vibrato = cachedVibrato_;
    refreshCaches();
    if (cachedTremolo_ == tremolo && cachedVibrato_ == vibrato) return;
    Lanes& l = lanes_;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const auto lane = static_cast<size_t>(laneOf(slot));
        l.attenuation[lane] = operators_[slot].attenuation;
        l.step[lane] = operators_[slot].step << 7;
    }
    for (int v = 0; v < 3; ++v)
        store(l.lookup + 8 * v, lookupAttenuation(load(l.level + 8 * v), load(l.attenuation + 8 * v)));
}

// One-pass samples up to `end`, or up to the first sample after which every slot is at rest.
// No register changes before `end`; the tremolo and vibrato steps on the way are refreshed
// in the lanes. The totals of up to LaneChunk samples go through the DAC together.
template <bool Rhythm>
OPL2_INLINE size_t Engine::runLanesIn(int16_t* out, uint64_t end) {
    loadLanes();
    alignas(16) int32_t totals[LaneChunk];
    __m128i parts[LaneChunk];
    size_t produced = 0;
    bool rest = false;
    while (sample_ < end && !rest) {
        if (sample_ >= nextRefreshSample_) refreshLanes();
        const uint64_t stop = end < nextRefreshSample_ ? end : nextRefreshSample_;
        const size_t count = stop - sample_ < LaneChunk ? static_cast<size_t>(stop - sample_) : LaneChunk;
        size_t k = 0;
        LanePhases phases;
        phases.load(lanes_);
        const uint64_t first = sample_;
        if (anyKey_) {
            for (; k < count; ++k) parts[k] = laneSample<Rhythm>(phases, first + k);
            lanes_.carry = sampleTotals(parts, count, lanes_.carry, totals);
        } else {
            // Every key is off: the run ends once every slot has come to rest.
            while (k < count) {
                const __m128i p = laneSample<Rhythm>(phases, first + k);
                const __m128i sums = _mm_add_epi32(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 3, 0, 1)));
                const int32_t total = lanes_.carry + _mm_cvtsi128_si32(sums);
                lanes_.carry = _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
                totals[k++] = total;
                if (total == 0 && lanes_.carry == 0) {
                    allAtRest_ = lanes_.still == RealLanes;
                    if (allAtRest_) {
                        rest = true;
                        break;
                    }
                }
            }
        }
        phases.store(lanes_);
        sample_ = first + k;
        if constexpr (!Rhythm) noise_ = noiseAfterSamples(noise_, static_cast<uint32_t>(k));
        out[produced] = nextOutput_;
        dacOutputs(totals, out + produced + 1, k - 1);
        nextOutput_ = dacOutput(totals[k - 1]);
        produced += k;
    }
    storeLanes();
    return produced;
}

// The sample loop is built twice: for the baseline (SSE2) and for processors with AVX2 and BMI2
// (x86-64-v3), where the same operations take their three-operand forms and the index shifts
// need no copies.
struct Engine::LaneBuilds {
    template <bool Rhythm>
    __attribute__((noinline)) static size_t baseline(Engine& e, int16_t* out, uint64_t end) {
        return e.runLanesIn<Rhythm>(out, end);
    }
    template <bool Rhythm>
    __attribute__((noinline, target("arch=x86-64-v3"))) static size_t wide(Engine& e, int16_t* out, uint64_t end) {
        return e.runLanesIn<Rhythm>(out, end);
    }
};

size_t Engine::runLanes(int16_t* out, uint64_t end) {
    const bool rhythm = registers_.rhythmMode();
    if (wideInstructions_)
        return rhythm ? LaneBuilds::wide<true>(*this, out, end) : LaneBuilds::wide<false>(*this, out, end);
    return rhythm ? LaneBuilds::baseline<true>(*this, out, end) : LaneBuilds::baseline<false>(*this, out, end);
}

void Engine::setWideInstructions(bool on) {
    __builtin_cpu_init();
    wideInstructions_ = on && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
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
            if (sample_ >= nextRefreshSample_) refreshCaches();
            i += runLanes(out + i, limit);
        }
    }
    return i;
}


// Every slot at rest: only the phase accumulators, the modulators' values (0 or -1, which the
// feedback histories and the next notes' first samples use) and the cymbal bits move.
void Engine::runSilentSample() {
    lanesCurrent_ = false;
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
    lanesCurrent_ = false;
    const bool rhythm = registers_.rhythmMode();
    const int recording = rhythm ? 7 : 9;  // channels whose feedback history moves
    constexpr int Width = 12;
    alignas(16) uint32_t modPhase[Width] = {}, modStep[Width] = {};
    alignas(16) int32_t history1[Width] = {}, history2[Width] = {}, feedbackMask[Width] = {}, sine[Width] = {};
    alignas(16) uint32_t restPhase[Width] = {}, restStep[Width] = {};
    int restSlot[Width] = {};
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
