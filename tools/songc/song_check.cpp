// song-check SONG.QSG [OUT.wav]: plays a song file to its end on an offline PC and reports its
// length, peak and RMS levels, clipped samples and quiet stretches, with the level of every
// second; with OUT.wav it also writes what it rendered as a mono WAV file.

#include "tools/songc/level_meter.h"
#include "tools/songc/offline_render.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// In seconds. Multiplied by the render rate it caps the render in samples, so a song that does not
// end still yields a report.
constexpr uint64_t MaxSeconds = 600;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: song-check SONG.QSG [OUT.wav]\n");
        return 1;
    }
    // Stays null without OUT.wav, which both the sample callback and the close test for.
    SNDFILE* wav = nullptr;
    if (argc == 3) {
        SF_INFO info{};
        info.samplerate = RenderRateHz;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        wav = sf_open(argv[2], SFM_WRITE, &info);
        if (!wav) {
            std::fprintf(stderr, "song-check: cannot create %s: %s\n", argv[2], sf_strerror(nullptr));
            return 1;
        }
    }
    LevelMeter meter;
    const SongRender render =
        renderSongFile(argv[1], MaxSeconds * RenderRateHz, [&](const int16_t* samples, size_t count) {
            meter.add(samples, count);
            if (wav) sf_write_short(wav, samples, static_cast<sf_count_t>(count));
        });
    // The meter's figures are read only after finish(). The WAV is closed ahead of the load check,
    // so its handle is released on the error path too.
    meter.finish();
    if (wav) sf_close(wav);
    if (render.loadError != ErrorCode::None) {
        std::fprintf(stderr, "song-check: cannot load %s (error %d)\n", argv[1], static_cast<int>(render.loadError));
        return 1;
    }

    const double seconds = double(render.samples) / RenderRateHz;
    std::printf("%s: %.1f s, %s\n", argv[1], seconds, render.ended ? "ends by itself" : "still playing at the limit");
    std::printf("peak %d (%.1f dBFS), RMS %.1f dBFS, %llu clipped samples\n", meter.peak(), decibels(meter.peak()),
                decibels(meter.rms()), static_cast<unsigned long long>(meter.clippedSamples()));
    size_t at = 0;
    // The result counts windows of 0.05 s, so 30 windows print as 1.50 s.
    const int quiet = meter.longestQuiet(0, meter.windowRms().size(), at);
    std::printf("longest quiet stretch %.2f s from %.2f s\n", quiet * 0.05, double(at) * 0.05);

    std::printf("RMS dBFS per second:");
    const std::vector<double>& windows = meter.windowRms();
    for (size_t second = 0; second * 20 < windows.size(); ++second) {
        // Squares are averaged before the root is taken, since a plain mean of RMS values would
        // understate an uneven second. The last group may be short, so the divisor is its real
        // size: 45 windows give groups of 20, 20 and 5.
        double sum = 0;
        const size_t end = std::min(windows.size(), second * 20 + 20);
        for (size_t i = second * 20; i < end; ++i) sum += windows[i] * windows[i];
        if (second % 10 == 0) std::printf("\n%4zu s:", second);
        std::printf(" %5.1f", decibels(std::sqrt(sum / double(end - second * 20))));
    }
    std::printf("\n");
    // Exit code 2 means the limit cut the song off; 1 is kept for usage, file and load errors.
    return render.ended ? 0 : 2;
}
