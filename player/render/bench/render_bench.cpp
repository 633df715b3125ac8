// How many times faster than real time a song renders to a WAV file at 44.1 kHz: the whole
// path of --render (offline machine, engine, chip, resampler, libsndfile, the file itself), by
// the wall clock, as a person waits for it (x_realtime), and by the processor time of both of
// the render's threads (cpu_x: the machine, and the resampler and writer beside it). The songs: one built here, nine melodic voices busy all the time; the bundled demo songs (nine
// melodic voices; six and the five drums); a shared nine-voice HSC song when the shared data is
// there.

#include "engine/song/song.h"
#include "player/render/audio_file.h"
#include "player/render/output_file.h"
#include "player/render/song_render.h"
#include "platform/dos/drive.h"
#include "platform/dos/host_names.h"
#include "platform/dos/memory.h"
#include "tracker/song_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr Instrument Instruments[] = {
    {{0x01, 0x01}, {0x10, 0x00}, {0xF2, 0xF2}, {0x54, 0x56}, 0x0A, {0, 0}, 0},
    {{0x21, 0x21}, {0x1A, 0x00}, {0xA4, 0xB3}, {0x22, 0x35}, 0x06, {0, 1}, 0},
    {{0x02, 0x01}, {0x28, 0x05}, {0xF8, 0xF6}, {0x13, 0x45}, 0x01, {1, 0}, 0},
};

// Nine tracks, a note on each every two to five lines, instruments changing, vibrato and
// slides on some: the chip has nine voices sounding nearly all the time.
std::string writeNineVoiceSong(const std::string& folder) {
    Song song;
    song.songMode = SongMode::Melodic;
    song.tempo = 2;
    song.ciSpeed = 2;
    song.instrumentCounts[0] = 3;
    auto* instruments = static_cast<Instrument*>(dos::farAllocate(sizeof(Instruments)));
    std::memcpy(instruments, Instruments, sizeof(Instruments));
    song.instruments[0] = instruments;
    constexpr int Patterns = 4;
    for (int p = 0; p < Patterns; ++p) {
        Pattern pattern{};
        for (int track = 0; track < MelodicTracks; ++track) {
            const int step = 2 + (track + p) % 4;
            for (int line = track % step; line < PatternLines; line += step) {
                uint8_t* entry = pattern.bytes + entryOffset(false, line, track);
                entry[0] = uint8_t((1 + (line + track * 5) % 12) << 4 | (2 + track % 4));
                if (line % 16 == 0) {
                    entry[1] = 0x0A;  // instrument
                    entry[2] = uint8_t((track + line / 16) % 3);
                } else if (track % 3 == 1) {
                    entry[1] = 0x04;  // vibrato
                    entry[2] = 0x34;
                }
            }
        }
        song.packPattern(p, pattern.bytes, true);
    }
    song.patternCount = Patterns;
    song.orders.fill(OrderEnd);
    for (int order = 0; order < 16; ++order) song.orders[size_t(order)] = uint8_t(order % Patterns);
    song.lastOrder = computeLastOrder(song.orders);
    char name[SongNameLength + 1] = "Nine busy voices";
    song.setName(name);
    const std::string path = folder + "/nine.qsg";
    saveSong(path.c_str(), song);
    return path;
}

void renderToWav(benchmark::State& state, const std::string& songPath) {
    const std::string output = std::filesystem::temp_directory_path().string() + "/quiro-render-bench.wav";
    // In capitals, as the player's song list gives names: an HSC song is known by ".HSC".
    std::string dosPath = dos::dosPathFromHost(songPath);
    for (char& c : dosPath) c = dos::host::upperAscii(c);
    double songSeconds = 0;
    timespec cpuStart{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    for (auto _ : state) {
        render::SongRender session;
        if (!session.load(dosPath.c_str())) {
            state.SkipWithError("the song does not load");
            return;
        }
        render::OutputFile file;
        render::AudioFileWriter audio;
        std::string error;
        if (!file.create(output, error) || !audio.open(file.descriptor(), render::OutputFormat::Wav, 44'100, {"Bench", "Quellarion"}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const render::RenderResult result = session.run(
            {}, [&audio](const int16_t* samples, size_t count) { return audio.write(samples, count); });
        if (!audio.finish(error) || !file.commit(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        songSeconds += double(result.outputSamples) / render::NativeRateHz;
    }
    timespec cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpuSeconds = double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
    std::filesystem::remove(output);
    state.counters["song_s"] = benchmark::Counter(songSeconds / double(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(songSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_x"] = benchmark::Counter(cpuSeconds > 0 ? songSeconds / cpuSeconds : 0);
}

void builtNineVoiceSong(benchmark::State& state) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/quiro-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string song = writeNineVoiceSong(folder);
    renderToWav(state, song);
    std::filesystem::remove_all(folder);
}
BENCHMARK(builtNineVoiceSong)->Unit(benchmark::kMillisecond)->UseRealTime();

void demoSong(benchmark::State& state, const char* name) {
    renderToWav(state, std::string(QUELL_SOURCE_DIR) + "/demo/" + name);
}
BENCHMARK_CAPTURE(demoSong, ode_nine_voices, "ODE.QSG")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(demoSong, groove_with_drums, "GROOVE.QSG")->Unit(benchmark::kMillisecond)->UseRealTime();

void sharedNineVoiceHscSong(benchmark::State& state) {
    const std::string song = std::string(QUELL_SHARED_DIR) + "/hsc/opal-07-still-remember-rob.hsc";
    if (!std::filesystem::exists(song)) {
        state.SkipWithError("the shared songs are not there");
        return;
    }
    renderToWav(state, song);
}
BENCHMARK(sharedNineVoiceHscSong)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
