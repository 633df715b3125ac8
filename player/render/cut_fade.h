#pragma once
// The end of a song cut at the sample limit, faded out instead of stopping with a click. The
// samples of the last `fadeSamples` before the cut are held back until the render tells whether
// the song was cut there: then their level falls in a straight line to silence at the cut (the
// last sample is 0); a song that ended by itself before the cut keeps them as they are.
//
//   samples   0 .............. cut - fadeSamples ............ cut
//             passed on at once  held; faded when the song is cut

#include "player/render/song_render.h"

#include <cstdint>
#include <vector>

namespace render {

class CutFade {
public:
    // `output` receives every sample in order; a fade of 0 samples passes everything at once.
    CutFade(uint64_t cutSample, uint64_t fadeSamples, RenderSink output);

    // The render's sink.
    bool write(const int16_t* samples, size_t count);
    // After the render: `cut` when the song was cut at the limit.
    bool finish(bool cut);

    // The level of the sample at `position` (1 before the fade, falling to 0 at the cut).
    double gainAt(uint64_t position) const;

private:
    bool releaseHeld();

    uint64_t cut_;
    uint64_t fadeStart_;
    RenderSink output_;
    uint64_t position_ = 0;  // samples given so far
    std::vector<int16_t> held_;
};

}  // namespace render
