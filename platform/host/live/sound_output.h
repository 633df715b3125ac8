#pragma once
// The far end of the live machine's stream. An output takes the chip's samples (native rate,
// 3,579,545 / 72 Hz) and says how many it wants rendered by a given moment of real time; that
// demand is what paces the machine thread. A sound device wants a little more than it has
// queued; without one, the wall clock wants what real time has reached.
//
// Every call is made by the machine thread, except that the object is created, and destroyed
// after the thread has ended, by the program's thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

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
    // Called once on the machine thread as it starts: a device whose buffers it must complete
    // in time gives it the priority of the device's own thread.
    virtual void machineThreadStarts() {}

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
    // Times the device found too little queued and played a gap instead.
    virtual uint64_t underruns() const = 0;
    // Times the output fell so far behind real time that it gave up catching up.
    virtual uint64_t resyncs() const { return 0; }
    // One line for a log or a status report ("SDL pulseaudio, 48000 Hz, 512 frames").
    virtual std::string description() const = 0;
};

}  // namespace host
