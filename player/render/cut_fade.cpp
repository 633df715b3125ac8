/*
 * Sorts the stream by position: write sends samples outside the span from fadeStart_ to cut_
 * straight on and keeps those inside in held_. They leave through releaseHeld, called by write for
 * a sample past the cut or by finish, which must follow the last write.
 */
#include "player/render/cut_fade.h"

#include <algorithm>
#include <cmath>

namespace render {

// The fade is clamped to the cut, or the unsigned subtraction would wrap: cut 3 with fade 5 starts
// at 0.
CutFade::CutFade(uint64_t cutSample, uint64_t fadeSamples, RenderSink output)
    : cut_(cutSample), fadeStart_(cutSample - std::min(fadeSamples, cutSample)), output_(std::move(output)) {}

double CutFade::gainAt(uint64_t position) const {
    if (position < fadeStart_) return 1.0;
    if (position >= cut_) return 0.0;
    // With cut 10 and fade 4, positions 6 to 9 get 0.75, 0.5, 0.25 and 0.
    return double(cut_ - 1 - position) / double(cut_ - fadeStart_);
}

bool CutFade::write(const int16_t* samples, size_t count) {
    while (count > 0) {
        size_t n = count;
        if (position_ < fadeStart_ || position_ >= cut_) {
            // Before the fade, or after the cut, which only a song that ended by itself reaches:
            // what was held back goes on unchanged first.
            if (position_ < fadeStart_) n = size_t(std::min<uint64_t>(count, fadeStart_ - position_));
            else if (!releaseHeld()) return false;
            if (!output_(samples, n)) return false;
        } else {
            n = size_t(std::min<uint64_t>(count, cut_ - position_));
            held_.insert(held_.end(), samples, samples + n);
        }
        samples += n;
        count -= n;
        position_ += n;
    }
    return true;
}

bool CutFade::releaseHeld() {
    const bool ok = held_.empty() || output_(held_.data(), held_.size());
    held_.clear();
    return ok;
}

bool CutFade::finish(bool cut) {
    if (cut) {
        // Holding starts exactly at fadeStart_, so held_[i] is song position fadeStart_ + i.
        for (size_t i = 0; i < held_.size(); ++i)
            held_[i] = int16_t(std::lrint(double(held_[i]) * gainAt(fadeStart_ + i)));
    }
    return releaseHeld();
}

}  // namespace render
