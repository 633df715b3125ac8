#pragma once
// The far end of the live machine's stream, at the chip's native rate (3,579,545 / 72 Hz).
//
// A sound device asks for its buffers from a thread of its own (SDL's audio callback) and
// renders them there, as it asks, through the SampleSource it is given: the live clock, which
// moves the machine on by as many samples. So the device paces the machine with no wake of
// another thread, and a write of the program is heard as soon as the buffers allow.
//
// Any other output (the wall clock, the tests' own) is fed by the machine thread: it says how
// many samples it wants rendered by a given moment of real time, and that demand paces the
// thread. Without a device, the wall clock wants what real time has reached.
//
// Every call of the machine's side is made by the machine thread, except that the object is
// created, and destroyed after the thread has ended, by the program's thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// What a device that asks for its samples renders them with. Called on the device's thread.
class SampleSource {
public:
    // Moves the machine on by `count` native samples (at most MaxPull) and renders them into
    // `out`; false when the source renders no more for this device.
    virtual bool pull(int16_t* out, size_t count) = 0;
    // A device buffer is complete: whoever waits for the machine to move on is told now.
    virtual void pulled() = 0;

    static constexpr size_t MaxPull = 1024;

protected:
    ~SampleSource() = default;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Native-rate samples to render now, at host time `nowNs`, on top of what was written.
    // Before play() this is the prefill that must be ready when playing starts.
    virtual uint64_t samplesWanted(int64_t nowNs) = 0;
    // The next `count` native-rate samples of the stream.
    virtual void write(const int16_t* samples, size_t count) = 0;
    // The prefill is written: from `nowNs` on, the output consumes in real time.
    virtual void play(int64_t nowNs) = 0;

    // A device that asks for its samples itself: it is given its source before play(), and the
    // machine thread only looks now and then whether it is lost. samplesWanted() and write()
    // are not called.
    virtual bool pulls() const { return false; }
    virtual void setSource(SampleSource* source) { (void)source; }

    // Once playing, the machine thread waits until the output wants at least this many samples
    // and then renders all it wants: the fewer steps, the less the host is woken.
    virtual uint64_t stepSamples() const { return 1; }
    // Host time from `nowNs` until samplesWanted() reaches `samples` (0: it has), or a negative
    // value when that cannot be told (it waits for the device to take its next buffer).
    virtual int64_t nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) {
        (void)nowNs;
        (void)samples;
        return -1;
    }

    // The sound device went away (unplugged, server gone). The machine goes on without it.
    virtual bool lost() = 0;
    // True when what is written is heard (a device), false for the silent wall clock.
    virtual bool audible() const = 0;
    // Device buffers that could not be filled: the device played a gap instead.
    virtual uint64_t underruns() const = 0;
    // Times the output fell so far behind real time that it gave up catching up.
    virtual uint64_t resyncs() const { return 0; }
    // One line for a log or a status report ("SDL pulseaudio, 48000 Hz, 512 frames").
    virtual std::string description() const = 0;
};

}  // namespace host
