// What drawing the main screen costs, on a booted machine with an example song: the full
// redraw and the pattern view alone (the redraw after every key of the pattern editor), in both
// song modes. With --capture it prints the screen of each mode as text instead.

#include "tracker/main_screen/main_screen.h"
#include "tracker/main_screen/tests/screen_machine.h"
#include "tracker/shell/tracker_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

using tracker::testing::ScreenMachine;

SongMode modeOf(const benchmark::State& state) { return state.range(0) ? SongMode::Percussive : SongMode::Melodic; }

void FullRedraw(benchmark::State& state) {
    ScreenMachine screen;
    screen.buildExampleSong(modeOf(state));
    for (auto _ : state) {
        tracker::drawFullScreen();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "percussive" : "melodic");
}
BENCHMARK(FullRedraw)->Arg(0)->Arg(1);

// The pattern view on each line in turn, as holding Down scrolls it.
void PatternViewRedraw(benchmark::State& state) {
    ScreenMachine screen;
    screen.buildExampleSong(modeOf(state));
    tracker::drawFullScreen();
    int line = 0;
    for (auto _ : state) {
        tracker::drawPatternView(1, line);
        line = (line + 1) % 64;
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "percussive" : "melodic");
}
BENCHMARK(PatternViewRedraw)->Arg(0)->Arg(1);

// A key waiting: the pattern view only looks at the keyboard and returns.
void PatternViewSkipped(benchmark::State& state) {
    ScreenMachine screen;
    screen.buildExampleSong(SongMode::Melodic);
    tracker::drawFullScreen();
    screen.putKeyInBuffer();
    for (auto _ : state) {
        tracker::drawPatternView(1, 5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PatternViewSkipped);

void printCaptures() {
    for (SongMode mode : {SongMode::Melodic, SongMode::Percussive}) {
        ScreenMachine screen;
        screen.buildExampleSong(mode);
        tracker::drawFullScreen();
        std::printf("%s song:\n%s\n", mode == SongMode::Melodic ? "Melodic" : "Percussive", screen.capture().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--capture") == 0) {
        printCaptures();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
