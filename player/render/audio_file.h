#pragma once
// Samples into a sound file through libsndfile (WAV, FLAC, Ogg Vorbis; mono), at the chip's own
// rate or resampled to another, with the song's title and the program's name among the file's
// texts (a WAV file's INFO list, the Vorbis comments of FLAC and Ogg). The file is an open
// descriptor of an OutputFile, which gives it its name once it is complete. A WAV file takes its
// 16-bit samples in blocks of 64 KB.
//
// The writer works as a pipeline: write() only queues the chip's samples, and a thread of its
// own resamples, encodes and writes them while the machine renders the next ones, so that a
// render takes about as long as the slower of the two halves, not both. The queue holds a few
// blocks; a full queue makes write() wait. Where no thread can be started, write() does the work
// itself.

#include "player/render/offline_resampler.h"
#include "player/render/output_format.h"

#include <condition_variable>
#include <deque>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <pthread.h>
#include <vector>

struct sf_private_tag;

namespace render {

struct SoundTags {
    std::string title;     // UTF-8
    std::string software;  // UTF-8
};

class AudioFileWriter {
public:
    AudioFileWriter() = default;
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // `rateHz` NativeRate writes the chip's samples as they are (WAV only).
    bool open(int descriptor, OutputFormat format, uint32_t rateHz, const SoundTags& tags, std::string& error);
    // Native-rate samples; false once a write has failed (error() says why).
    bool write(const int16_t* samples, size_t count);
    // Drains the queue and the resampler and completes the file (its header with the final
    // length).
    bool finish(std::string& error);
    // Why a write failed; read it once write() or finish() has returned false.
    const std::string& error() const { return error_; }

private:
    // The work on a block of native samples: resampled or not, converted, written.
    bool convert(const int16_t* samples, size_t count);
    bool writeFloats(const float* samples, size_t count);
    template <typename Sample, typename Fill>
    bool writeBlocks(const Sample* samples, size_t count, Fill fill);
    bool flush();
    bool fail(const std::string& what);

    // The pipeline: blocks of native samples from write() to the thread.
    bool queueFilled();
    static void* threadMain(void* writer);
    void convertQueued();
    void stopThread();

    sf_private_tag* file_ = nullptr;
    bool pcmBlocks_ = false;  // WAV: converted here, written in blocks; FLAC and Ogg take floats
    std::unique_ptr<OfflineResampler> resampler_;
    std::vector<int16_t> block_;
    size_t blockUsed_ = 0;
    std::string error_;

    std::vector<int16_t> filling_;  // samples given, not yet queued
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<int16_t>> queued_;   // in order, for the thread (under mutex_)
    std::vector<std::vector<int16_t>> spare_;   // emptied blocks to fill again (under mutex_)
    bool closing_ = false;                      // no more blocks come (under mutex_)
    bool failed_ = false;                       // the thread's work failed (under mutex_)
    pthread_t thread_{};
    bool threadRunning_ = false;
};

}  // namespace render
