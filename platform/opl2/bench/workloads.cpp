/*
 * Drives a chip with a fixed sequence of register writes while it renders, so each run of a
 * workload does the same work. The constructor only queues the set-up; the writes reach the chip
 * inside render, which alternates between making the write that is due and generating samples up
 * to the next write or tick. Once the queue is written out and a tick is due, tick queues the next
 * musical step.
 */
#include "platform/opl2/bench/workloads.h"

namespace opl2::bench {

namespace {

// Modulator and carrier offsets per channel, the carrier 3 above: channel 3 has 0x08 and 0x0B, so
// its 0x60 registers are 0x68 and 0x6B.
constexpr uint8_t OperatorOffset[9][2] = {{0x00, 0x03}, {0x01, 0x04}, {0x02, 0x05},
                                          {0x08, 0x0B}, {0x09, 0x0C}, {0x0A, 0x0D},
                                          {0x10, 0x13}, {0x11, 0x14}, {0x12, 0x15}};
// F-numbers of a chromatic octave at block 4.
constexpr uint16_t Fnum[12] = {0x157, 0x16B, 0x181, 0x198, 0x1B0, 0x1CA,
                               0x1E5, 0x202, 0x220, 0x241, 0x263, 0x287};
constexpr uint64_t TickSamples = 3107;  // a sixteenth note at 120 bpm, roughly

}  // namespace

WorkloadPlayer::WorkloadPlayer(Workload workload) : workload_(workload), blockFnum_(9, 0) {
    pending_.reserve(4096);
    setUp();
}

void WorkloadPlayer::setUp() {
    // Has to precede the 0xE0 writes below: a waveform byte does not land while this enable bit is
    // clear.
    queue(0x01, 0x20);
    queue(0xBD, workload_ == Workload::RhythmGroove ? 0xE0 : 0xC0);
    for (int ch = 0; ch < 9; ++ch) {
        const uint8_t mod = OperatorOffset[ch][0], car = OperatorOffset[ch][1];
        queue(static_cast<uint8_t>(0x20 + mod), 0xE1);  // AM, VIB, sustained, MULT 1
        queue(static_cast<uint8_t>(0x40 + mod), static_cast<uint8_t>(0x40 | (0x10 + ch)));
        queue(static_cast<uint8_t>(0x60 + mod), 0xF3);
        queue(static_cast<uint8_t>(0x80 + mod), 0x34);
        queue(static_cast<uint8_t>(0xE0 + mod), static_cast<uint8_t>(ch & 3));
        queue(static_cast<uint8_t>(0x20 + car), static_cast<uint8_t>(0xE0 | (1 + ch % 3)));
        queue(static_cast<uint8_t>(0x40 + car), static_cast<uint8_t>(0x80 | (ch * 2)));
        queue(static_cast<uint8_t>(0x60 + car), 0xD2);
        queue(static_cast<uint8_t>(0x80 + car), 0x25);
        queue(static_cast<uint8_t>(0xE0 + car), static_cast<uint8_t>((ch + 1) & 1));
        // Feedback counts 1 to 7 and then starts again; only channel 4 is additive, with (5 << 1)
        // | 1 = 0x0B.
        queue(static_cast<uint8_t>(0xC0 + ch), static_cast<uint8_t>(((ch % 7) + 1) << 1 | (ch == 4)));
    }
    if (workload_ == Workload::RhythmGroove) {
        // Drum instruments on channels 6-8: percussive envelopes.
        queue(0x30, 0x01); queue(0x50, 0x00); queue(0x70, 0xF8); queue(0x90, 0x08);
        queue(0x33, 0x01); queue(0x53, 0x00); queue(0x73, 0xF7); queue(0x93, 0x07);
        queue(0x31, 0x01); queue(0x51, 0x00); queue(0x71, 0xF9); queue(0x91, 0x09);
        queue(0x32, 0x02); queue(0x52, 0x00); queue(0x72, 0xF8); queue(0x92, 0x08);
        queue(0x34, 0x01); queue(0x54, 0x00); queue(0x74, 0xF8); queue(0x94, 0x08);
        queue(0x35, 0x01); queue(0x55, 0x00); queue(0x75, 0xF6); queue(0x95, 0x06);
        // Pitches of the drum channels, with key bit 0x20 left clear: the drums are keyed through
        // 0xBD.
        queue(0xA6, 0x57); queue(0xB6, 0x09);
        queue(0xA7, 0x30); queue(0xB7, 0x0A);
        queue(0xA8, 0x80); queue(0xB8, 0x09);
    }
    if (workload_ != Workload::Silence) {
        const int melodic = workload_ == Workload::RhythmGroove ? 6 : 9;
        for (int ch = 0; ch < melodic; ++ch) keyOn(ch, ch * 3);
    }
}

void WorkloadPlayer::keyOn(int channel, int note) {
    // Notes 0 to 35 span blocks 3 to 5: note 30 gives block 5 and F-number 0x1E5, so A0 gets 0xE5
    // and B0 gets 0x35 with the key bit.
    const int block = 3 + (note / 12) % 3;
    const uint16_t f = Fnum[note % 12];
    blockFnum_[channel] = static_cast<uint8_t>((block << 2) | (f >> 8));
    queue(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(f & 0xFF));
    queue(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x20 | blockFnum_[channel]));
}

void WorkloadPlayer::keyOff(int channel) {
    queue(static_cast<uint8_t>(0xB0 + channel), blockFnum_[channel]);
}

void WorkloadPlayer::tick() {
    ++step_;
    if (workload_ == Workload::Silence) return;
    // Now and then one voice plays a new note.
    const int melodic = workload_ == Workload::RhythmGroove ? 6 : 9;
    if (step_ % 2 == 0) {
        const int ch = static_cast<int>((step_ / 2) % static_cast<uint32_t>(melodic));
        // The key-off and key-on writes to 0xB0 end up 216 clocks apart, three samples, so the
        // slots see the key released in between.
        keyOff(ch);
        keyOn(ch, static_cast<int>((step_ * 7 + static_cast<uint32_t>(ch) * 5) % 36));
    }
    if (workload_ == Workload::RhythmGroove) {
        // Kick on beats, snare on the back beat, hi-hat every step, tom and cymbal now and then.
        uint8_t hits = 0x01;
        if (step_ % 4 == 0) hits |= 0x10;
        if (step_ % 8 == 4) hits |= 0x08;
        if (step_ % 16 == 14) hits |= 0x04;
        if (step_ % 32 == 0) hits |= 0x02;
        // Clearing the hit bits first gives a drum that also sounded in the last step, as the
        // hi-hat does, a new key-on.
        queue(0xBD, 0xE0);
        queue(0xBD, static_cast<uint8_t>(0xE0 | hits));
    }
}

void WorkloadPlayer::render(int16_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const uint64_t now = chip_.samplesGenerated();
        if (now >= nextTickSample_ && nextPending_ == pending_.size()) {
            pending_.clear();
            nextPending_ = 0;
            tick();
            nextTickSample_ = now + TickSamples;
        }
        // Render up to the next write (or the next tick), then make the write.
        uint64_t until = now + (count - done);
        if (nextPending_ < pending_.size()) {
            const uint64_t clock = nextWriteClock_ > now * ClocksPerSample ? nextWriteClock_ : now * ClocksPerSample;
            const uint64_t writeSample = clock / ClocksPerSample;
            if (writeSample <= now) {
                chip_.writeAddress(clock, pending_[nextPending_].reg);
                // The address decoder is busy for at most 16 clocks after the address strobe; a
                // data strobe within that time would replace the register number.
                chip_.writeData(clock + 24, pending_[nextPending_].value);
                // The next address then takes effect 21 cycles after this data byte does. The byte
                // lands within 18 cycles, so that address cannot cancel it.
                nextWriteClock_ = clock + 108;
                ++nextPending_;
                continue;
            }
            if (writeSample < until) until = writeSample;
        } else if (nextTickSample_ < until) {
            until = nextTickSample_;
        }
        const size_t n = static_cast<size_t>(until - now);
        chip_.generate(out + done, n);
        done += n;
    }
}

}  // namespace opl2::bench
