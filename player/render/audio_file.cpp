/*
 * Carries 16-bit samples into a sound file by one of two routes. At the chip's own rate write()
 * copies them straight into the block; at other rates they pass through the resampler, whose
 * callback writeFloats() hands floats to libsndfile or, for WAV, converts them into that same
 * block. open() must succeed before write(), and finish() comes last because it empties the
 * resampler and the block before closing. The first failure stays in error_ and makes later
 * write() calls return false.
 */
#include "player/render/audio_file.h"

#include "player/render/pcm16.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace render {

namespace {

// Samples a WAV file takes at a time (64 KB).
constexpr size_t BlockSamples = 32768;

// The formats that hold no sound would land in the WAV default, but open() turns them away before
// it asks.
int sndfileFormat(OutputFormat format) {
    switch (format) {
    case OutputFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case OutputFormat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    default: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
}

// Why a write into the file failed: the system's reason when there is one (a full disk), else
// libsndfile's.
std::string writeProblem(SNDFILE* file, int systemError) {
    return std::string("cannot write: ") + (systemError != 0 ? std::strerror(systemError) : sf_strerror(file));
}

}  // namespace

AudioFileWriter::~AudioFileWriter() {
    if (file_) sf_close(file_);
}

// Keeps only the first message, so a general one reported further up the call chain never hides
// the specific cause. Returning false lets callers write `return fail(...)`.
bool AudioFileWriter::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool AudioFileWriter::open(int descriptor, OutputFormat format, uint32_t rateHz, std::string& error) {
    if (!isAudioFormat(format)) {
        error = "not a sound file format";
        return false;
    }
    if (rateHz == NativeRate && format != OutputFormat::Wav) {
        error = "only a WAV file can take the chip's own rate";
        return false;
    }
    SF_INFO info{};
    info.samplerate = int(rateHz == NativeRate ? NativeRateHeaderHz : rateHz);
    info.channels = 1;
    info.format = sndfileFormat(format);
    if (!sf_format_check(&info)) {
        error = "libsndfile cannot write this format";
        return false;
    }
    // SF_FALSE leaves the descriptor open after sf_close, because its owner still has to sync and
    // close it.
    file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        error = std::string("cannot start the sound file: ") + sf_strerror(nullptr);
        return false;
    }
    // Floats beyond full scale are clipped when libsndfile turns them into integers; without this
    // they would wrap round to the opposite sign.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    pcmBlocks_ = format == OutputFormat::Wav;
    if (pcmBlocks_) block_.resize(BlockSamples);
    if (rateHz != NativeRate) {
        resampler_ = std::make_unique<OfflineResampler>(
            rateHz, [this](const float* samples, size_t count) { return writeFloats(samples, count); });
        if (!resampler_->ok()) {
            error = "cannot set up the resampler: " + resampler_->error();
            return false;
        }
    }
    return true;
}

bool AudioFileWriter::writeFloats(const float* samples, size_t count) {
    if (!pcmBlocks_) {
        errno = 0;
        if (sf_write_float(file_, samples, sf_count_t(count)) != sf_count_t(count))
            return fail(writeProblem(file_, errno));
        return true;
    }
    return writeBlocks(samples, count, pcm16FromFloats);
}

// The samples, turned into 16-bit ones by `fill(from, to, n)`, go into the block, which is
// written whenever it is full.
template <typename Sample, typename Fill>
bool AudioFileWriter::writeBlocks(const Sample* samples, size_t count, Fill fill) {
    while (count > 0) {
        // With 30000 samples in the block and 5000 to come, 2768 fill it and it is written; the
        // other 2232 start the next block.
        const size_t n = std::min(count, block_.size() - blockUsed_);
        fill(samples, block_.data() + blockUsed_, n);
        blockUsed_ += n;
        samples += n;
        count -= n;
        if (blockUsed_ == block_.size() && !flush()) return false;
    }
    return true;
}

bool AudioFileWriter::flush() {
    const sf_count_t count = sf_count_t(blockUsed_);
    blockUsed_ = 0;
    // Cleared first, so that a value left by some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    if (count > 0 && sf_write_short(file_, block_.data(), count) != count) return fail(writeProblem(file_, errno));
    return true;
}

bool AudioFileWriter::write(const int16_t* samples, size_t count) {
    if (!error_.empty() || !file_) return false;
    // When the callback failed to write, its message is already in error_ and this one is dropped.
    if (resampler_) return resampler_->process(samples, count) || fail("the resampler failed");
    return writeBlocks(samples, count,
                       [](const int16_t* from, int16_t* to, size_t n) { std::copy(from, from + n, to); });
}

bool AudioFileWriter::finish(std::string& error) {
    bool ok = error_.empty() && file_;
    // The order matters: draining the resampler can still add samples to the block, so the block
    // is flushed afterwards and the file closed last.
    if (ok && resampler_) ok = resampler_->finish() || fail("the resampler failed");
    if (ok) ok = flush();
    if (file_) {
        errno = 0;
        const int closed = sf_close(file_);
        // Saved at once, since building the message could change errno. The file is closed even
        // after an earlier failure, and the null pointer keeps the destructor from closing it
        // again.
        const int systemError = errno;
        file_ = nullptr;
        if (ok && closed != 0)
            ok = fail(std::string("cannot complete the sound file: ") +
                      (systemError != 0 ? std::strerror(systemError) : sf_error_number(closed)));
    }
    if (!ok) error = error_.empty() ? "cannot write the sound file" : error_;
    return ok;
}

}  // namespace render
