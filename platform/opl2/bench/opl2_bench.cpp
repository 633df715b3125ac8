// Rendering speed of the YM3812 on three workloads: nine busy melodic voices with tremolo and
// vibrato (one of them starts a new note every 6214 samples), a rhythm-mode groove (drum hits every 3107
// samples, six melodic voices), and silence (instruments set, all keys off).
//
// Instructions per sample: `opl2-bench --callgrind-samples=N --workload=busy|rhythm|silence`
// renders N samples of one workload inside measuredRender(), after 20,480 samples of warm-up
// (past the set-up writes). Count only what is inside it and divide by N:
//   valgrind --tool=callgrind --toggle-collect='*measuredRender*'
//       build/bin/opl2-bench --callgrind-samples=100000 --workload=busy
// ("Collected" / 100000). `--callgrind-log=FILE.oplog` renders a register log instead (a
// fresh chip, the whole log inside measuredRenderLog(); divide by the samples it prints). The difference of two runs (N = 150000 minus N = 50000, divided by
// 100000) gives the same figure and shows that nothing outside the loop is counted.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/opl2/bench/workloads.h"
#include "platform/opl2/register_log.h"

namespace {

using opl2::bench::Workload;
using opl2::bench::WorkloadPlayer;

constexpr size_t Block = 512;
constexpr double SampleRateHz = 3'579'545.0 / 72.0;

// Renders past the set-up writes.
void warmUp(WorkloadPlayer& player, std::vector<int16_t>& out) {
    for (int i = 0; i < 40; ++i) player.render(out.data(), out.size());
}

void renderWorkload(benchmark::State& state, Workload workload) {
    WorkloadPlayer player(workload);
    std::vector<int16_t> out(Block);
    warmUp(player, out);
    for (auto _ : state) {
        player.render(out.data(), Block);
        benchmark::DoNotOptimize(out.data());
    }
    const double samples = static_cast<double>(state.iterations()) * Block;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["x realtime"] = benchmark::Counter(samples / SampleRateHz, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(renderWorkload, busy_melodic, Workload::BusyMelodic);
BENCHMARK_CAPTURE(renderWorkload, rhythm_groove, Workload::RhythmGroove);
BENCHMARK_CAPTURE(renderWorkload, silence, Workload::Silence);

}  // namespace

// Kept out of line so that callgrind can count only what is inside.
extern "C" __attribute__((noinline)) void measuredRender(WorkloadPlayer& player, int16_t* out, size_t count) {
    for (size_t done = 0; done < count; done += Block) {
        player.render(out, count - done < Block ? count - done : Block);
    }
}

extern "C" __attribute__((noinline)) void measuredRenderLog(const opl2::RegisterLog& log, std::vector<int16_t>& out) {
    opl2::Chip chip;
    opl2::renderRegisterLog(log, chip, out);
}

namespace {

int renderLog(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s line %d: %s\n", path, parsed.errorLine, parsed.error.c_str());
        return 1;
    }
    std::vector<int16_t> out;
    measuredRenderLog(parsed.log, out);
    std::printf("rendered %zu samples\n", out.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long samples = 0;
    Workload workload = Workload::BusyMelodic;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--callgrind-samples=", 20) == 0) samples = std::atol(argv[i] + 20);
        if (std::strcmp(argv[i], "--workload=rhythm") == 0) workload = Workload::RhythmGroove;
        if (std::strcmp(argv[i], "--workload=silence") == 0) workload = Workload::Silence;
        if (std::strncmp(argv[i], "--callgrind-log=", 16) == 0) return renderLog(argv[i] + 16);
    }
    if (samples > 0) {
        WorkloadPlayer player(workload);
        std::vector<int16_t> out(Block);
        warmUp(player, out);
        measuredRender(player, out.data(), static_cast<size_t>(samples));
        double energy = 0;
        for (int16_t v : out) energy += double(v) * v;
        std::printf("rendered %ld samples (mean square of the last block %.0f)\n", samples,
                    energy / double(out.size()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
