// How the render's resampler (OfflineResampler: libsoxr's 16-bit recipe, linear phase) treats
// the chip's stream on its way to 44.1 kHz (or the rate given as the first argument): the
// passband (the gain of steady tones from 20 Hz to 20 kHz, its worst deviation from 0 dB, and
// where it falls by 3 dB), and the aliasing (tones above the new rate's Nyquist frequency, up
// to the chip's own, and the level of what they fold down to). Each tone is 16-bit, as the
// chip gives it, at half of full scale; levels are measured at the tone's (or the alias's)
// frequency with a Blackman-Harris window over 16,384 samples, which puts the floor of 16-bit
// quantisation far below the figures.

#include "player/render/offline_resampler.h"
#include "player/render/song_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double Amplitude = 0.5;
constexpr size_t WindowSamples = 16384;
constexpr size_t SettleSamples = 4000;  // the filter's start left out

// The tone through the resampler.
std::vector<float> resampled(double frequencyHz, uint32_t rateHz) {
    const auto count = size_t(render::NativeRateHz * 0.5);
    std::vector<int16_t> tone(count);
    for (size_t i = 0; i < count; ++i)
        tone[i] = int16_t(std::lrint(32767.0 * Amplitude * std::sin(2 * M_PI * frequencyHz * double(i) / render::NativeRateHz)));
    std::vector<float> out;
    render::OfflineResampler resampler(rateHz, [&](const float* samples, size_t n) {
        out.insert(out.end(), samples, samples + n);
        return true;
    });
    if (!resampler.ok() || !resampler.process(tone.data(), tone.size()) || !resampler.finish()) {
        std::fprintf(stderr, "resampler-response: %s\n", resampler.error().c_str());
        std::exit(1);
    }
    return out;
}

// The level in dB (relative to the tone's amplitude) at `frequencyHz` in the output.
double levelDb(const std::vector<float>& samples, double frequencyHz, uint32_t rateHz) {
    double re = 0, im = 0, weights = 0;
    for (size_t i = 0; i < WindowSamples; ++i) {
        const double t = double(i) / double(WindowSamples - 1);
        const double w = 0.35875 - 0.48829 * std::cos(2 * M_PI * t) + 0.14128 * std::cos(4 * M_PI * t) -
                         0.01168 * std::cos(6 * M_PI * t);
        const double phase = 2 * M_PI * frequencyHz * double(SettleSamples + i) / rateHz;
        re += w * samples[SettleSamples + i] * std::cos(phase);
        im += w * samples[SettleSamples + i] * std::sin(phase);
        weights += w;
    }
    const double amplitude = 2 * std::sqrt(re * re + im * im) / weights;
    return 20 * std::log10(amplitude / Amplitude + 1e-30);
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t rateHz = argc > 1 ? uint32_t(std::atoi(argv[1])) : 44'100;
    const double nyquist = rateHz / 2.0;
    const double passbandTop = 20'000;

    double worst = 0, worstAt = 0;
    for (double f = 20; f <= passbandTop; f *= 1.02) {
        const double level = levelDb(resampled(f, rateHz), f, rateHz);
        if (std::fabs(level) > std::fabs(worst)) {
            worst = level;
            worstAt = f;
        }
    }
    double down3 = 0;
    for (double f = passbandTop; f < nyquist; f += 10)
        if (levelDb(resampled(f, rateHz), f, rateHz) > -3) down3 = f;

    double alias = -400, aliasAt = 0, audible = -400, audibleAt = 0;
    for (double f = nyquist + 25; f < render::NativeRateHz / 2; f += 25) {
        const double folded = rateHz - f;
        const double level = levelDb(resampled(f, rateHz), folded, rateHz);
        if (level > alias) {
            alias = level;
            aliasAt = f;
        }
        if (folded < passbandTop && level > audible) {
            audible = level;
            audibleAt = f;
        }
    }
    std::printf("resampler 49715.9 Hz -> %u Hz\n", rateHz);
    std::printf("passband 20 Hz - 20 kHz: worst %+.4f dB (at %.0f Hz); -3 dB at %.0f Hz\n", worst, worstAt, down3);
    std::printf("aliasing of tones %.0f - %.0f Hz: worst %.1f dB (%.0f Hz to %.0f Hz)\n", nyquist + 25,
                render::NativeRateHz / 2, alias, aliasAt, rateHz - aliasAt);
    if (audibleAt > 0)
        std::printf("aliasing into 0 - 20 kHz: worst %.1f dB (%.0f Hz to %.0f Hz)\n", audible, audibleAt, rateHz - audibleAt);
    else
        std::printf("aliasing into 0 - 20 kHz: none (every tone folds to above 20 kHz)\n");
    return 0;
}
