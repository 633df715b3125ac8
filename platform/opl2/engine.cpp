/*
 * Renders samples in two ways: many at a time in one pass, or one sample cycle by cycle when a
 * register lands between the slots' reads. generate chooses for each stretch, and queued events
 * change the registers only when applyEvent takes them. In the cycle path each slot is processed
 * in its own cycle, after prepareModulation has set its phase input, and its output joins the
 * accumulator two cycles later. Channel registers are read with a delay, so applyEvent logs the
 * bytes it replaces and channelByteAt looks back through that log. Both ways advance the same
 * sample count, so samples must be rendered in order.
 */
#include "platform/opl2/engine.h"

#include "platform/opl2/channel_reads.h"
#include "platform/opl2/dac.h"
#include "platform/opl2/lfo.h"
#include "platform/opl2/operator_output.h"
#include "platform/opl2/phase.h"

namespace opl2 {

namespace {

// Rhythm key bit of register BD for each slot (0: none).
constexpr std::array<uint8_t, SlotCount> RhythmKeyBit = {0, 0, 0, 0, 0, 0, 0, 0,    0,
                                                         0, 0, 0, 0x10, 0x01, 0x04, 0x10, 0x08, 0x02};

}  // namespace

Engine::Engine() {
    events_.reserve(1024);
    setWideInstructions(true);
    reset();
}

void Engine::reset() {
    registers_.clear();
    operators_ = {};
    channels_ = {};
    modulation_ = {};
    rhythmBits_ = {};
    accumulator_ = 0;
    noise_ = NoiseAtSampleZero;
    sample_ = 0;
    nextOutput_ = 0;
    events_.clear();
    timers_.reset();
    landingCount_ = 0;
    lastChannelLandingCycle_ = 0;
    anyChannelLanding_ = false;
    for (auto& fields : channelLandingCycles_) fields.fill(NoLanding);
    channelCache_ = {};
    // One bit for each of the 18 slots, all set.
    dirtySlots_ = 0x3FFFF;
    cachedVibrato_ = -1;
    cachedTremoloBlock_ = UINT64_MAX;
    cachedTremolo_ = 0;
    stateFieldsStale_ = true;
    nextRefreshSample_ = 0;
    allAtRest_ = false;
    anyKey_ = false;
    initLanes();
    lanesCurrent_ = false;
}

Engine::SampleGlobals Engine::globalsOf(uint64_t n) {
    SampleGlobals g;
    g.tremolo = tremoloValue(n);
    g.vibrato = vibratoPosition(n);
    g.timer = envelopeTimer(n);
    g.hiHatNoise = hiHatNoise(noise_);
    g.snareNoise = snareNoise(noise_);
    // Moves the timers just past the first cycle of sample n, so a timer 1 pulse there is known
    // before any slot is keyed. Calls must therefore come in sample order.
    if (timers_.active()) timers_.advanceTo(n * CyclesPerSample + 1);
    // The pulse acts as a key for every slot, but only in the sample it falls in.
    g.compositeSineKey = registers_.compositeSineMode() && timers_.timer1Pulsed() &&
                         timers_.lastTimer1PulseSample() == n;
    return g;
}

void Engine::generate(int16_t* out, size_t count) {
    size_t i = 0;
    while (i < count) {
        if (!cycleByCycle_) dropUnchangingWrites();
        if (!canRenderInOnePass(LandingSeen::BySome)) {
            // Taken before rendering moves sample_ on, so that it still marks the end of this
            // sample when landEventsBefore runs after the pass.
            const uint64_t end = (sample_ + 1) * CyclesPerSample;
            if (canRenderInOnePass(LandingSeen::ByAll)) {
                // Every read of this sample comes after what lands in it: it lands first (and
                // may key a slot on).
                allAtRest_ = false;
                landEventsBefore(end);
                i += renderOnePass(out + i, sample_ + 1);
                continue;
            }
            if (canRenderInOnePass(LandingSeen::ByNone)) {
                // What lands in this sample lands after the slots have read it: the sample is
                // rendered without it, then it lands.
                i += renderOnePass(out + i, sample_ + 1);
                landEventsBefore(end);
                continue;
            }
            // The cycle path changes slots and registers directly, so what the one-pass path has
            // worked out ahead no longer holds.
            allAtRest_ = false;
            stateFieldsStale_ = true;
            nextRefreshSample_ = 0;
            // A total latched in one sample goes out in the next, so the stored word is emitted
            // first and this sample's total is kept for later.
            out[i++] = nextOutput_;
            nextOutput_ = dacOutput(runSampleByCycle());
            continue;
        }
        // One pass per sample up to the sample of the next landing.
        uint64_t limit = sample_ + (count - i);
        // The limit is exclusive: a landing in cycle 40 is in sample 2, so the pass stops after
        // sample 1. An empty queue gives a huge number that does not limit the pass.
        const uint64_t eventSample = events_.nextCycle() / CyclesPerSample;
        if (eventSample < limit) limit = eventSample;
        // Timer 1 may key the slots in any sample here, so the globals have to be worked out for
        // each one.
        if (registers_.compositeSineMode() && timers_.active()) limit = sample_ + 1;
        i += renderOnePass(out + i, limit);
    }
}


void Engine::landEventsBefore(uint64_t end) {
    while (events_.nextCycle() < end) {
        applyEvent(events_.front(), static_cast<int>(events_.front().cycle % CyclesPerSample));
        events_.popFront();
    }
}

// A write that lands the value its register already holds changes nothing the slots can see
// (a direct register acts here only through its value: the timers take their writes when they
// are made), so it need not send the sample it lands in through the cycles.
bool Engine::landsUnchanged(const RegisterEvent& e) const {
    switch (e.target.kind) {
        case RegisterTarget::Kind::Nowhere: return registers_.direct(e.number) == e.value;
        case RegisterTarget::Kind::Channel:
            return registers_.channelByte(e.target.index, static_cast<ChannelField>(e.target.field)) == e.value;
        case RegisterTarget::Kind::Operator: {
            const auto field = static_cast<OperatorField>(e.target.field);
            if (field == OpWaveform && !registers_.waveformSelectEnable()) return true;  // does not land
            return registers_.operatorByte(e.target.index, field) == e.value;
        }
    }
    return false;
}

// The writes at the front of the queue that would land unchanged; the register file is as each
// of them finds it, since every write before it has landed.
void Engine::dropUnchangingWrites() {
    while (!events_.empty() && landsUnchanged(events_.front())) events_.popFront();
}

uint8_t Engine::channelByteAt(int channel, ChannelField field, uint64_t cycle) const {
    uint8_t value = registers_.channelByte(channel, field);
    if (!anyChannelLanding_ || lastChannelLandingCycle_ <= cycle) return value;  // nothing landed since
    const size_t n = landingCount_ < landings_.size() ? landingCount_ : landings_.size();
    // Walks from the newest landing back and undoes those after `cycle`. If a byte went from 1 to
    // 3 in cycle 100 and to 5 in cycle 110, cycle 105 gives 3 and cycle 99 gives 1. The log is in
    // cycle order, so the first landing that is old enough ends the search. It must reach back 11
    // cycles: slot 6 gets its feedback at the end of cycle 5, as of cycle -6.
    for (size_t i = 0; i < n; ++i) {
        const ChannelLanding& l = landings_[(landingCount_ - 1 - i) % landings_.size()];
        if (l.cycle <= cycle) break;
        if (l.channel == channel && l.field == field) value = l.oldValue;
    }
    return value;
}

void Engine::applyEvent(const RegisterEvent& e, int cycleInSample) {
    markDirty(e);
    switch (e.target.kind) {
        case RegisterTarget::Kind::Nowhere: {
            // Has to come before setDirect, which would hide that rhythm mode was off, and before
            // slot 0 is processed, which moves its phase on.
            if (e.number == 0xBD && cycleInSample == 0 && !registers_.rhythmMode() && (e.value & 0x20)) {
                // Rhythm mode switched on in cycle 0: the cymbal bits are taken from slot 0.
                rhythmBits_.captureCymbal(operators_[0].phase >> 9);
            }
            registers_.setDirect(e.number, e.value);
            break;
        }
        case RegisterTarget::Kind::Channel: {
            const auto field = static_cast<ChannelField>(e.target.field);
            // Read before the register is overwritten: delayed reads still need this value.
            const uint8_t old = registers_.channelByte(e.target.index, field);
            landings_[landingCount_ % landings_.size()] =
                ChannelLanding{e.cycle, e.target.index, e.target.field, old};
            ++landingCount_;
            lastChannelLandingCycle_ = e.cycle;
            anyChannelLanding_ = true;
            channelLandingCycles_[e.target.index][field] = static_cast<int64_t>(e.cycle);
            registers_.setChannelByte(e.target.index, field, e.value);
            break;
        }
        case RegisterTarget::Kind::Operator: {
            const auto field = static_cast<OperatorField>(e.target.field);
            // The waveform select only lands while WSE is set.
            if (field == OpWaveform && !registers_.waveformSelectEnable()) break;
            registers_.setOperatorByte(e.target.index, field, e.value);
            break;
        }
    }
}

void Engine::processSlot(int slot, uint64_t cycle, const SampleGlobals& g, bool rhythmKeys) {
    Operator& op = operators_[slot];
    const int ch = ChannelOfSlot[slot];
    // In the chip's first cycles the delay would reach back before cycle 0, so the read is held at
    // 0 instead of wrapping round.
    const uint64_t seen = cycle < ChannelReadDelay[slot] ? 0 : cycle - ChannelReadDelay[slot];
    const uint8_t rA0 = channelByteAt(ch, ChFnumLow, seen);
    const uint8_t rB0 = channelByteAt(ch, ChKeyBlockFnumHigh, seen);
    const uint8_t rC0 = channelByteAt(ch, ChFeedbackConnection, seen);
    const uint8_t r20 = registers_.operatorByte(slot, OpAmVibEgtKsrMult);
    const uint8_t r40 = registers_.operatorByte(slot, OpKslTl);
    const uint8_t r60 = registers_.operatorByte(slot, OpArDr);
    const uint8_t r80 = registers_.operatorByte(slot, OpSlRr);
    const uint8_t rE0 = registers_.operatorByte(slot, OpWaveform);
    const int fnum = field::fnum(rA0, rB0);
    const int block = field::block(rB0);

    bool key = field::keyOn(rB0) || g.compositeSineKey;
    if (rhythmKeys && (registers_.rhythmByte() & RhythmKeyBit[slot])) key = true;

    EnvelopeParams ep;
    ep.attackRate = field::attackRate(r60);
    ep.decayRate = field::decayRate(r60);
    ep.sustainLevel = field::sustainLevel(r80);
    ep.releaseRate = field::releaseRate(r80);
    ep.sustained = field::sustained(r20);
    ep.k = keyScaleOffset(fnum, block, registers_.noteSelect(), field::keyScaleRate(r20));
    // The new level is kept in env and stored at the end; this sample's output still uses the old
    // op.level.
    const EnvelopeStepResult env = envelopeStep(op.level, op.state, key, ep, g.timer);

    int scaled = keyScaleLevelAttenuation(fnum, block, field::keyScaleLevel(r40)) +
                 4 * field::totalLevel(r40);
    if (field::tremolo(r20)) scaled += tremoloAttenuation(g.tremolo, registers_.tremoloDeep());
    const int a9 = operatorAttenuation(op.level, scaled);

    const uint32_t p = op.phase >> 9;
    const bool rhythm = registers_.rhythmMode();
    // Wraps at 1024, which lets modulation act as a signed offset: phase 1000 with 0x3F0 (-16)
    // gives 984.
    int lookup = static_cast<int>((p + modulation_[slot]) & 0x3FF);
    if (slot == 13) {
        // Captured even with rhythm mode off. Slot 13 runs before 16 and 17, so the snare and
        // cymbal phases use bits from this same sample.
        rhythmBits_.captureHiHat(p);
        if (rhythm) lookup = hiHatPhase(rhythmBits_, g.hiHatNoise);
    } else if (slot == 16 && rhythm) {
        lookup = snarePhase(rhythmBits_, g.snareNoise);
    } else if (slot == 17 && rhythm) {
        rhythmBits_.captureCymbal(p);
        lookup = cymbalPhase(rhythmBits_);
    }
    op.output = static_cast<int16_t>(operatorOutput(lookup, a9, field::waveform(rE0)));
    op.muted = env.muted;
    // Only the modulator's read sets the connection, so its carrier, three slots later, follows
    // the same value.
    if (!isCarrier(slot)) channels_[ch].additive = field::additive(rC0);

    const int f = field::vibrato(r20) ? vibratedFnum(fnum, g.vibrato, registers_.vibratoDeep()) : fnum;
    const uint32_t step = phaseStep(f, block, field::multiple(r20));
    // A key-on restarts the phase at 0 and still adds the step, so the next sample looks up one
    // step in, not at 0.
    op.phase = ((env.keyOn ? 0 : op.phase) + step) & PhaseMask;
    op.level = env.level;
    op.state = env.state;
}

void Engine::prepareModulation(int slot, uint64_t sampleBase) {
    const bool rhythm = registers_.rhythmMode();
    const int ch = ChannelOfSlot[slot];
    Channel& channel = channels_[ch];
    if (isCarrier(slot)) {
        // The modulator ran three cycles ago, so this is its output for the current sample.
        const int16_t mod = operators_[slot - 3].output;
        if (rhythm && (slot == 16 || slot == 17)) {
            modulation_[slot] = 0;
            return;  // hi-hat and tom keep their feedback history frozen
        }
        modulation_[slot] = channel.additive ? 0 : static_cast<uint16_t>(mod & 0x3FF);
        // The history moves on in the carrier's turn, so the modulator's feedback uses its outputs
        // of the two samples before.
        channel.history2 = channel.history1;
        channel.history1 = mod;
        return;
    }
    if (rhythm && (slot == 13 || slot == 14)) {
        modulation_[slot] = 0;
        return;
    }
    const int64_t seen = static_cast<int64_t>(sampleBase) + feedbackReadCycle(slot);
    const int fb = field::feedback(
        channelByteAt(ch, ChFeedbackConnection, seen < 0 ? 0 : static_cast<uint64_t>(seen)));
    // Feedback 7 shifts the sum by 2 and feedback 1 by 8: outputs 1000 and 1000 give 500 and 7.
    // Zero needs its own case, because a shift by 9 would still leave 3.
    modulation_[slot] =
        static_cast<uint16_t>(fb == 0 ? 0 : ((channel.history1 + channel.history2) >> (9 - fb)) & 0x3FF);
}

int32_t Engine::contribution(int slot, bool rhythm) const {
    const Operator& op = operators_[slot];
    if (op.muted) return 0;
    if (rhythm && slot >= 12) {
        // The bass drum's modulator is not heard in rhythm mode, even when its channel is
        // additive; slots 13 to 17 count twice.
        if (slot == 12) return 0;
        return 2 * op.output;
    }
    if (isCarrier(slot) || channels_[ChannelOfSlot[slot]].additive) return op.output;
    return 0;
}

int32_t Engine::runSampleByCycle() {
    lanesCurrent_ = false;
    const uint64_t base = sample_ * CyclesPerSample;
    const SampleGlobals g = globalsOf(sample_);
    // Slot 0 has no earlier cycle in this sample to prepare it; the others are prepared at the end
    // of the cycle before theirs.
    prepareModulation(0, base);
    bool rhythmKeys = false;
    int32_t latched = 0;
    for (int c = 0; c < CyclesPerSample; ++c) {
        const uint64_t cycle = base + static_cast<uint64_t>(c);
        RegisterEvent operatorLanding;
        // One place is enough: a landing that is not cancelled comes before the next data write
        // takes effect, and that write lands at least a cycle after its effect.
        bool hasOperatorLanding = false;
        while (events_.nextCycle() <= cycle) {
            const RegisterEvent& e = events_.front();
            if (e.target.kind == RegisterTarget::Kind::Operator) {
                operatorLanding = e;  // lands after this cycle's slot has read its registers
                hasOperatorLanding = true;
            } else {
                applyEvent(e, c);
            }
            events_.popFront();
        }
        // Rhythm keys follow the mode as it stands in cycle 12, after that cycle's direct writes,
        // and keep it to the end of the sample.
        if (c == 12) rhythmKeys = registers_.rhythmMode();
        processSlot(c, cycle, g, rhythmKeys && c >= 12);
        if (hasOperatorLanding) applyEvent(operatorLanding, c);

        // The slot processed two cycles ago: slot 0 in cycle 2, slot 15 in cycle 17. Cycles 0 and
        // 1 add slots 16 and 17 of the sample before.
        const int finished = (c + 16) % CyclesPerSample;
        const int32_t value = contribution(finished, registers_.rhythmMode());
        // A total starts with slot 15 in cycle 17, so the latched one holds slots 15 to 17 of the
        // previous sample and 0 to 14 of this one.
        if (c == 17) {
            latched = accumulator_;
            accumulator_ = value;
        } else {
            accumulator_ += value;
        }
        if (c < 17) prepareModulation(c + 1, base);
    }
    // Moved on only now, since globalsOf took this sample's noise bits from the old state.
    noise_ = noiseSample(noise_);
    ++sample_;
    return latched;
}

}  // namespace opl2
