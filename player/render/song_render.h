#pragma once
// One song played offline, as fast as the machine allows: a PC of its own (booted, with the FM
// card, no terminal, no clock thread), the engine started as the player starts a song of a
// list with more songs, and the machine advanced in blocks of samples until the engine's
// automatic stop at the song's end. A short tail follows until the chip has gone quiet and the
// stop's own writes (the reset that ends the song) have all been made.
//
// Every write to the chip's ports can be captured with its exact chip clock, from the chip's
// initialisation on, and is handed on as soon as it is made: playing the capture into a fresh
// chip gives the same samples again.
//
//   machine time   0 ......... start ............ stop ........ end of output
//                  the chip's     the song's pass     tail: at most MaxTailSamples, cut
//                  initialisation                     where the chip rests and the stop's
//                                                     writes are done
//
// The output starts at power-on, so that it holds exactly what a capture of the chip's writes
// plays back to. The pass starts when the engine has started the song and ends at the clock
// interrupt that stops the engine (the one after the line step that found the end of the song);
// a song that has not stopped by the sample limit is cut there.

#include "engine/fm/fm_chip.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"
#include "platform/opl2/register_log.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace render {

inline constexpr uint64_t ClocksPerSample = 72;
inline constexpr uint64_t ChipClockHz = 3'579'545;
// The chip's rate is not a whole number: 3,579,545 / 72 = 49,715.9 Hz.
inline constexpr double NativeRateHz = double(ChipClockHz) / double(ClocksPerSample);
inline constexpr uint64_t MaxTailSamples = ChipClockHz * 2 / ClocksPerSample;  // 2 s
// The chip rests at 0 or -1; this long at rest (about 41 ms) ends the tail.
inline constexpr uint64_t RestingSamples = 2048;

// Samples in `seconds` of the chip's output (rounded down).
constexpr uint64_t samplesInSeconds(uint64_t seconds) { return seconds * ChipClockHz / ClocksPerSample; }

struct RenderLimits {
    int startOrder = 0;
    uint64_t maxSamples = samplesInSeconds(600);
};

struct RenderResult {
    bool ended = false;         // the engine stopped by itself; else cut at maxSamples
    bool sinkFailed = false;    // the sample sink refused a block: the render was abandoned
    uint64_t startSample = 0;   // the first sample after the engine started the song
    uint64_t passSamples = 0;   // from there to the stop: one pass as the engine plays it
    uint64_t outputSamples = 0; // samples handed to the sink, from power-on to the end of the tail
};

// Receives the output samples at the chip's native rate; false ends the render.
using RenderSink = std::function<bool(const int16_t* samples, size_t count)>;
// Told after each block: samples rendered so far and the order the engine plays.
using RenderProgress = std::function<void(uint64_t samples, int order)>;
// Receives each captured write, in clock order; false ends the render.
using CaptureSink = std::function<bool(const opl2::BusWrite& write)>;

class SongRender {
public:
    SongRender();
    ~SongRender();
    SongRender(const SongRender&) = delete;
    SongRender& operator=(const SongRender&) = delete;

    // Loads the song file at `dosPath` (an HSC file is imported by its name). True when the song
    // can be played (NewerVersion included); song().lastError() tells why not.
    bool load(const char* dosPath);
    const Song& song() const { return song_; }
    // False for a song with neither orders nor patterns: there is nothing to play.
    bool hasSomethingToPlay() const;
    // Whether the song can start at `order`: an order of its list (order 0 for an empty list).
    // The engine starts any other at order 0.
    bool hasOrder(int order) const;

    // Hands every bus write to the chip during run() to `sink`, up to the end of the output
    // (the endClock of the capture is outputSamples * ClocksPerSample).
    void captureChipWrites(CaptureSink sink) { capture_ = std::move(sink); }

    // Initialises the chip, starts the song and plays it to its end (see above).
    RenderResult run(const RenderLimits& limits, const RenderSink& sink, const RenderProgress& progress = {});

private:
    static void clockWatch(void* context);
    void traceWrite(const pc::PortAccess& access);
    bool emit(const int16_t* samples, size_t count, const RenderSink& sink);
    // Hands on the captured writes before `clock`; false when the sink refused one.
    bool passCaptured(uint64_t clock);

    pc::Machine machine_;
    pc::MachineScope scope_;
    FmChip chip_;
    PlaybackEngine engine_{chip_};
    Song song_;

    CaptureSink capture_;
    std::vector<opl2::BusWrite> captured_;  // made, not yet handed on
    uint64_t lastCapturedClock_ = 0;
    bool anyCaptured_ = false;
    pc::InterruptHandler engineClock_;
    pc::Ticks stopTime_ = 0;        // the start of the interrupt in which the engine stopped
    uint64_t stopWriteClock_ = 0;   // the chip clock of the stop's last write
    bool stopped_ = false;
};

}  // namespace render
