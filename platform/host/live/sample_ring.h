#pragma once
// A ring of device-rate samples between one writer (the machine thread) and one reader (the
// sound device's callback). Lock-free and without allocation after construction, so the audio
// callback never waits for the machine. The counters run on for the life of the ring: written()
// and read() are positions in the stream, and their difference is what is queued.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class SampleRing {
public:
    // Room for at least `capacity` samples (rounded up to a power of two).
    explicit SampleRing(size_t capacity);

    // Writer: appends up to `count` samples; returns how many fitted.
    size_t write(const float* samples, size_t count);
    // Reader: takes up to `count` samples; returns how many there were.
    size_t read(float* out, size_t count);

    uint64_t written() const { return head_.load(std::memory_order_acquire); }
    uint64_t read() const { return tail_.load(std::memory_order_acquire); }
    size_t capacity() const { return buffer_.size(); }

private:
    std::vector<float> buffer_;
    size_t mask_;
    std::atomic<uint64_t> head_{0};  // samples written so far
    std::atomic<uint64_t> tail_{0};  // samples read so far
};

}  // namespace host
