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
// Native samples the pipeline hands on at a time, and how many such blocks may wait (about 5 s
// of song, 512 KB: enough for the thread to be late by a few milliseconds on a busy machine
// without holding up the render).
constexpr size_t QueueBlockSamples = 16384;
constexpr size_t MostQueuedBlocks = 16;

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
    stopThread();
    if (file_) sf_close(file_);
}

// Keeps only the first message, so a general one reported further up the call chain never hides
// the specific cause. Returning false lets callers write `return fail(...)`.
bool AudioFileWriter::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool AudioFileWriter::open(int descriptor, OutputFormat format, uint32_t rateHz, const SoundTags& tags,
                           std::string& error) {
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
    file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        error = std::string("cannot start the sound file: ") + sf_strerror(nullptr);
        return false;
    }
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The texts go in before the first samples: FLAC and Vorbis write their comments first.
    if ((!tags.title.empty() && sf_set_string(file_, SF_STR_TITLE, tags.title.c_str()) != 0) ||
        (!tags.software.empty() && sf_set_string(file_, SF_STR_SOFTWARE, tags.software.c_str()) != 0)) {
        error = std::string("cannot set the file's texts: ") + sf_strerror(file_);
        return false;
    }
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
    filling_.reserve(QueueBlockSamples);
    threadRunning_ = ::pthread_create(&thread_, nullptr, &threadMain, this) == 0;
    return true;
}

bool AudioFileWriter::convert(const int16_t* samples, size_t count) {
    if (resampler_) return resampler_->process(samples, count) || fail("the resampler failed");
    return writeBlocks(samples, count,
                       [](const int16_t* from, int16_t* to, size_t n) { std::copy(from, from + n, to); });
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
    if (!file_) return false;
    if (!threadRunning_) return error_.empty() && convert(samples, count);
    while (count > 0) {
        const size_t n = std::min(count, QueueBlockSamples - filling_.size());
        filling_.insert(filling_.end(), samples, samples + n);
        samples += n;
        count -= n;
        if (filling_.size() == QueueBlockSamples && !queueFilled()) return false;
    }
    return true;
}

// Hands the filled block to the thread, waiting while the queue is full; false once the
// thread's work has failed.
bool AudioFileWriter::queueFilled() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queued_.size() < MostQueuedBlocks; });
    if (failed_) return false;
    queued_.push_back(std::move(filling_));
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        filling_ = {};
        filling_.reserve(QueueBlockSamples);
    }
    filling_.clear();
    changed_.notify_all();
    return true;
}

void* AudioFileWriter::threadMain(void* writer) {
    static_cast<AudioFileWriter*>(writer)->convertQueued();
    return nullptr;
}

// The thread: converts the queued blocks in order until there are no more, or one fails.
void AudioFileWriter::convertQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !queued_.empty(); });
        if (queued_.empty()) return;
        std::vector<int16_t> block = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        const bool ok = convert(block.data(), block.size());
        lock.lock();
        spare_.push_back(std::move(block));
        if (!ok) {
            failed_ = true;
            queued_.clear();
        }
        changed_.notify_all();
        if (!ok) return;
    }
}

void AudioFileWriter::stopThread() {
    if (!threadRunning_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    ::pthread_join(thread_, nullptr);
    threadRunning_ = false;
}

bool AudioFileWriter::finish(std::string& error) {
    bool ok = file_ != nullptr;
    if (ok && threadRunning_) {
        ok = filling_.empty() || queueFilled();
        stopThread();
        ok = ok && !failed_;
    }
    if (ok && !filling_.empty()) ok = convert(filling_.data(), filling_.size());
    filling_.clear();
    ok = ok && error_.empty();
    if (ok && resampler_) ok = resampler_->finish() || fail("the resampler failed");
    if (ok) ok = flush();
    if (file_) {
        errno = 0;
        const int closed = sf_close(file_);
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
