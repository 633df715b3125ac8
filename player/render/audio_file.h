#pragma once
// Samples into a sound file through libsndfile (WAV, FLAC, Ogg Vorbis; mono), at the chip's own
// rate or resampled to another. The file is an open descriptor of an OutputFile, which gives it
// its name once it is complete. A WAV file takes its 16-bit samples in blocks of 64 KB.

#include "player/render/offline_resampler.h"
#include "player/render/output_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace render {

class AudioFileWriter {
public:
    AudioFileWriter() = default;
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // `rateHz` NativeRate writes the chip's samples as they are (WAV only).
    bool open(int descriptor, OutputFormat format, uint32_t rateHz, std::string& error);
    // Native-rate samples; false once a write has failed (error() says why).
    bool write(const int16_t* samples, size_t count);
    // Drains the resampler and completes the file (its header with the final length).
    bool finish(std::string& error);
    const std::string& error() const { return error_; }

private:
    bool writeFloats(const float* samples, size_t count);
    template <typename Sample, typename Fill>
    bool writeBlocks(const Sample* samples, size_t count, Fill fill);
    bool flush();
    bool fail(const std::string& what);

    sf_private_tag* file_ = nullptr;
    bool pcmBlocks_ = false;  // WAV: converted here, written in blocks; FLAC and Ogg take floats
    std::unique_ptr<OfflineResampler> resampler_;
    std::vector<int16_t> block_;
    size_t blockUsed_ = 0;
    std::string error_;
};

}  // namespace render
