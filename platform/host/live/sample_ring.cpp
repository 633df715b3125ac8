/*
 * Moves samples through a power-of-two buffer, each side advancing only its own counter and
 * reading the other's.
 */
#include "platform/host/live/sample_ring.h"

#include <algorithm>
#include <bit>

namespace host {

SampleRing::SampleRing(size_t capacity) : buffer_(std::bit_ceil(std::max<size_t>(capacity, 2))) {
    // Capacity 5 gives 8 slots and mask 7, so position 13 uses slot 5.
    mask_ = buffer_.size() - 1;
}

size_t SampleRing::write(const float* samples, size_t count) {
    uint64_t head = head_.load(std::memory_order_relaxed);
    uint64_t tail = tail_.load(std::memory_order_acquire);
    size_t n = std::min<size_t>(count, buffer_.size() - size_t(head - tail));
    for (size_t i = 0; i < n; ++i) buffer_[(head + i) & mask_] = samples[i];
    // Released after the copy, so a reader that sees the new head sees the samples.
    head_.store(head + n, std::memory_order_release);
    return n;
}

size_t SampleRing::read(float* out, size_t count) {
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    uint64_t head = head_.load(std::memory_order_acquire);
    size_t n = std::min<size_t>(count, size_t(head - tail));
    for (size_t i = 0; i < n; ++i) out[i] = buffer_[(tail + i) & mask_];
    // Frees the slots only once copied out, or the writer could overwrite them.
    tail_.store(tail + n, std::memory_order_release);
    return n;
}

}  // namespace host
