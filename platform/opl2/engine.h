#pragma once
// The chip's core: eighteen slots processed one per cycle, the accumulator and the DAC word,
// fed by the register events of the bus interface.
//
// Timeline of one sample n (cycle c = 0-17): stage 1 of slot c reads its registers, steps its
// envelope and phase and looks up its waveform; its value is added to the accumulator in cycle
// c + 2; in cycle c the modulation input of slot c + 1 is prepared (a carrier gets its
// modulator's value of this sample, a modulator its feedback). In cycle 17 the accumulator is
// latched (output sample n + 1) and restarts, so slots 15-17 reach the output a sample later
// than slots 0-14.
//
// A sample in which no write lands, and whose channel-register reads (up to 9 cycles back) see
// no landing either, is rendered in one pass over the channels with values derived from the
// registers in advance (phase step, rates, KSL + TL, key input); so is a sample in which every
// write lands before all its reads of that register or after them (the write lands before or
// after the pass). Only the samples whose reads see a landing partly go cycle by cycle. A sample in which every slot is at rest (released, at 511, no key)
// updates only the phase accumulators and the feedback histories.

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/opl2/bus.h"
#include "platform/opl2/envelope.h"
#include "platform/opl2/register_file.h"
#include "platform/opl2/rhythm.h"
#include "platform/opl2/timers.h"

namespace opl2 {

class Engine {
public:
    Engine();
    void reset();

    EventQueue& events() { return events_; }
    Timers& timers() { return timers_; }

    // Renders `count` output samples.
    void generate(int16_t* out, size_t count);

    uint64_t sample() const { return sample_; }

    // True when every slot is at rest and the next samples are 0 until a write lands.
    bool isSilent() const;

    // Renders every sample cycle by cycle (for checking the one-pass rendering against it).
    void setCycleByCycle(bool on) { cycleByCycle_ = on; }

    // Renders the one-pass samples with AVX2 and BMI2 where the processor has them (the
    // default), or with the baseline SSE2 only. The samples are the same.
    void setWideInstructions(bool on);

    // One operator slot: its running state, and values derived from its registers (as they
    // are now) for the one-pass rendering, refreshed when those registers change.
    struct Operator {
        // State.
        uint32_t phase = 0;   // 19-bit accumulator; lookup phase P = bits 18-9 (bits above 18
                              // may run in the one-pass rendering; nothing reads them)
        int32_t level = SilentLevel;  // L, 9 bits, 0.1875 dB units
        EnvelopeState state = EnvelopeState::Release;
        // Of its last stage 1: found silent by the envelope (adds nothing), and the 13-bit one's
        // complement value. Read across a sample boundary only for slots 16 and 17.
        bool muted = true;
        int16_t output = 0;
        // Derived.
        uint32_t step = 0;          // phase step at this vibrato position (19-bit units)
        int16_t scaledLevel = 0;    // KSL + 4 TL, envelope units
        int16_t attenuation = 0;    // scaledLevel + tremolo (with AM) of this sample
        bool tremolo = false;       // AM
        bool key = false;           // key input (KEY-ON or rhythm key), without CSM
        bool instantAttack = false; // H = 15 at a key-on: the level jumps to 0
        uint8_t sustainTarget = 0;  // SL, 31 for SL = 15
        uint8_t waveform = 0;
        std::array<uint8_t, 4> rate{};  // rate index per EnvelopeState (fast_tables.h)
    };
private:
    struct Channel {
        int32_t history1 = 0, history2 = 0;  // modulator values of the two previous samples
        bool additive = false;               // CNT as the modulator read it
    };
    struct ChannelLanding {
        uint64_t cycle;
        uint8_t channel, field, oldValue;
    };
    struct SampleGlobals {
        int tremolo = 0;          // Tv, 0-105
        int vibrato = 0;          // position 0-7
        EnvelopeTimer timer;
        int hiHatNoise = 0, snareNoise = 0;
        bool compositeSineKey = false;
    };

    struct ChannelCache {
        uint8_t feedbackShift = 0;  // 9 - FB
        int16_t feedbackMask = 0;   // 1023 with FB != 0
        bool additive = false;
        uint32_t modulationMask = 0; // 1023 when the modulator modulates the carrier (CNT = 0)
    };
    // The one-pass state of the eighteen slots in 16-bit lanes, three vectors of eight: lanes
    // 0-7 hold the modulators of channels 0-7, lane 8 the modulator and lane 9 the carrier of
    // channel 8, lanes 16-23 the carriers of channels 0-7; the others are padding that stays
    // silent. Per-channel values (feedback) sit in the modulator's lane. Loaded from the
    // operators at the start of a run of one-pass samples and stored back at its end.
    //
    // The envelope runs only in samples where some lane can change: its level, lookup
    // attenuation, muting and weights in the total are kept for the samples in between.
    struct alignas(32) Lanes {
        static constexpr int Count = 32;
        int16_t level[Count];        // L before this sample's step
        int16_t attenuation[Count];  // KSL + TL + tremolo
        int16_t lookup[Count];       // (L + attenuation) * 8, at most 3072: added to the logsin
        int16_t hitMask[Count];      // level bits compared with hitTarget: a state change due
        int16_t hitTarget[Count];    // (decay: SL << 4 in bits 8-4; attack: 0; else never, -1)
        int16_t attack[Count];       // -1 in attack
        uint16_t fastPattern[Count]; // H >= 12: increment size per (parity, low), 2 bits each
        uint16_t slowPattern[Count]; // H < 12: increment 1 per envelope-timer shift, at parity 1
        int16_t waveBase[Count];     // waveform * 1024
        int16_t weightNow[Count];    // factor of the value in this sample's total (0, 1, 2)
        int16_t weightNext[Count];   // ... in the next sample's (the carriers of channels 6-8)
        int16_t heardNow[Count];     // the weights, 0 where muted
        int16_t heardNext[Count];
        int16_t muted[Count];        // -1: adds nothing this sample
        int16_t output[Count];       // value of the last sample
        uint32_t phase[Count];       // accumulator << 7: bits 24-9 of it in the upper half
        uint32_t step[Count];        // phase step << 7
        int16_t history1[Count], history2[Count];  // modulator values of the two previous samples
        int16_t feedbackFactor[Count];  // 2^(7 + FB): mulhi by it shifts the history sum by 9 - FB
        int16_t feedbackMask[Count];    // 1023 with FB != 0 (and no rhythm slot)
        int16_t modulationMask[Count];  // carrier lanes: 1023 when the modulator modulates it
        uint8_t state[Count], rateNow[Count], sustainTarget[Count];
        bool key[Count], instantAttack[Count];
        std::array<uint8_t, 4> rate[Count];
        struct Pending {             // envelope step of a lane off the steady path
            int16_t next;
            bool keyOn;              // restarts the phase after this sample's lookup
        } pending[Count];
        uint32_t steady = 0;         // lanes in attack or decay or sustain with the key on, or in
                                     // release with it off
        uint32_t pendingLanes = 0;   // lanes whose step this sample is in `pending`
        uint32_t still = 0;          // lanes that cannot change level: at 511 outside attack
        uint8_t fastSamples = 0;     // bit n & 7 set: some lane not still has a fast step in sample n
        uint16_t slowSteps = 0;      // OR of the slow patterns of the lanes not still
        bool envelopeDue = true;     // the next sample must run the envelope (a state change due)
        bool patternsStale = true;   // fastSamples, slowSteps to be gathered again
        int16_t lastMuted[3] = {};   // muted of slots 15, 16 and 17 in the sample of the last step
        uint64_t lastStepSample = UINT64_MAX;
        int32_t carry = 0;           // what slots 15-17 add to the next sample's total
    };

    // How the reads of a sample see a write landing in it: every read after the landing (the
    // write can land before the sample is rendered), every read before it (it can land after),
    // or some before and some after (the sample goes cycle by cycle).
    enum class LandingSeen { ByAll, ByNone, BySome };
    LandingSeen landingSeen(const RegisterEvent& e, uint64_t base) const;
    bool canRenderInOnePass(LandingSeen landingsAllowed);
    bool channelLandingsSeenWhole(uint64_t base) const;
    bool silentSampleAllowed() const;
    void refreshCaches();
    void refreshLanes();
    void refreshSlot(int slot);
    size_t renderOnePass(int16_t* out, uint64_t limit);
    void initLanes();
    void loadLanes();
    void loadLaneSlot(int slot);
    void loadLaneChannel(int ch);
    void storeLanes();
    void setLaneState(int lane, EnvelopeState state);
    size_t runLanes(int16_t* out, uint64_t end);
    template <bool Rhythm>
    size_t runLanesIn(int16_t* out, uint64_t end);
    struct LaneBuilds;  // the sample loop built for the baseline and for wider instruction sets
    struct LanePhases;  // the phase accumulators of the lanes, held in registers while they run
    template <bool Rhythm>
    __m128i laneSample(LanePhases& phases, uint64_t n);
    void prepareUnsteadyLanes(EnvelopeTimer timer);
    void stepLaneEnvelopes(EnvelopeTimer timer, uint64_t n);
    void deriveLaneEnvelopes();
    void gatherStepPatterns();
    void runSilentSample();
    uint64_t runSilentSamples(uint64_t count);
    void refreshTremolo();
    void markDirty(const RegisterEvent& e);

    SampleGlobals globalsOf(uint64_t n);
    int32_t runSampleByCycle();
    void applyEvent(const RegisterEvent& e, int cycleInSample);
    void landEventsBefore(uint64_t end);
    bool landsUnchanged(const RegisterEvent& e) const;
    void dropUnchangingWrites();
    uint8_t channelByteAt(int channel, ChannelField field, uint64_t cycle) const;
    void processSlot(int slot, uint64_t cycle, const SampleGlobals& g, bool rhythmKeys);
    void prepareModulation(int slot, uint64_t sampleBase);
    int32_t contribution(int slot, bool rhythm) const;

    RegisterFile registers_;
    std::array<Operator, SlotCount> operators_{};
    std::array<Channel, ChannelCount> channels_{};
    std::array<uint16_t, SlotCount> modulation_{};  // 10-bit phase offset prepared for each slot
    RhythmBits rhythmBits_;
    int32_t accumulator_ = 0;
    uint32_t noise_ = NoiseAtSampleZero;
    uint64_t sample_ = 0;
    int16_t nextOutput_ = 0;  // DAC word of the total latched in the last rendered sample

    EventQueue events_;
    Timers timers_;  // a copy of the timers run along with rendering, for the CSM key pulse
    std::array<ChannelLanding, 32> landings_{};
    size_t landingCount_ = 0;  // total ever recorded; ring index = count % size
    uint64_t lastChannelLandingCycle_ = 0;
    bool anyChannelLanding_ = false;
    static constexpr int64_t NoLanding = INT64_MIN;
    std::array<std::array<int64_t, 3>, ChannelCount> channelLandingCycles_{};  // last landing per register

    std::array<ChannelCache, ChannelCount> channelCache_{};
    uint32_t dirtySlots_ = 0x3FFFF;  // bit per slot whose cache needs refreshing
    int cachedVibrato_ = -1;
    uint64_t cachedTremoloBlock_ = UINT64_MAX;  // (n + 63) / 64 of the tremolo in force
    int cachedTremolo_ = 0;                     // its attenuation
    bool stateFieldsStale_ = true;              // rateNow, decayTarget to be derived again
    uint64_t nextRefreshSample_ = 0;            // first sample that needs refreshCaches()
    bool allAtRest_ = false;         // the last one-pass sample found every slot at rest
    bool anyKey_ = false;            // some slot's cached key input is on
    Lanes lanes_;
    bool lanesCurrent_ = false;     // the lanes hold the slots' state as they were last stored
    uint32_t lanesStaleSlots_ = 0;  // slots whose derived values changed since
    bool cycleByCycle_ = false;
    bool wideInstructions_ = false;
};

}  // namespace opl2
