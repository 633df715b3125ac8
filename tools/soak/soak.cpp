// soak [--minutes N] [--report-every M]: plays the soak song offline for N minutes of machine
// time (default 600: ten hours) at CI speed 16, the fastest interrupt rate, and shows that
//   - the timer interrupts taken equal the number the timer arithmetic gives,
//   - memory stays flat (the peak resident size, every M minutes of machine time),
//   - every pass through the looping pattern, the last one included, renders exactly the
//     samples of the same pass reached directly: by a fresh machine after a short run.
// Exit code 0 when all three hold.

#include "engine/playback/clock_rate.h"
#include "platform/pc/clock.h"
#include "tools/soak/soak_run.h"
#include "tools/soak/soak_song.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using pc::Ticks;

// 64-bit FNV-1a over the samples' bytes.
class SampleHash {
public:
    void add(const int16_t* samples, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(samples[i]);
            mix(static_cast<uint8_t>(v & 0xFF));
            mix(static_cast<uint8_t>(v >> 8));
        }
    }
    uint64_t value() const { return hash_; }

private:
    void mix(uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3ull; }
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Hashes of the windows of `length` samples that end at the samples ≡ `phase` (mod `length`).
class WindowHashes {
public:
    WindowHashes(uint64_t length, uint64_t phase) : length_(length), phase_(phase % length) {}

    // `done(end, hash)` for every window completed within the block.
    template <typename Done>
    void add(uint64_t first, const int16_t* samples, size_t count, Done done) {
        while (count > 0) {
            const uint64_t intoWindow = (first + length_ - phase_) % length_;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(count, length_ - intoWindow));
            if (intoWindow == 0) {
                hash_ = SampleHash();
                start_ = first;
            }
            hash_.add(samples, take);
            first += take;
            samples += take;
            count -= take;
            if ((first + length_ - phase_) % length_ == 0 && start_ + length_ == first) done(first, hash_.value());
        }
    }

private:
    uint64_t length_;
    uint64_t phase_;
    uint64_t start_ = UINT64_MAX;
    SampleHash hash_;
};

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long residentKiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool readCount(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && value > 0;
}

int usage() {
    std::fprintf(stderr, "usage: soak [--minutes N] [--report-every M]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long minutes = 600, reportMinutes = 60;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--minutes") == 0) {
            if (!readCount(argv[++i], minutes)) return usage();
        } else if (i + 1 < argc && std::strcmp(argv[i], "--report-every") == 0) {
            if (!readCount(argv[++i], reportMinutes)) return usage();
        } else {
            return usage();
        }
    }

    // The timer: CI speed 16 writes the control word and the high byte 16 at every interrupt,
    // so the divisor is 16 x 256 counts. The handler's first port access, the control word,
    // takes one count; the count byte written after it starts the next period. Each period
    // is therefore the divisor plus one count.
    const Ticks divisor = Ticks(CiSpeedDivisorHigh[soak::SoakCiSpeed]) * 256;
    const Ticks period = (divisor + 1) * pc::TicksPerTimerCount;
    const Ticks passTicks = Ticks(PatternLines) * (soak::SoakTempo + 1) * period;
    if (passTicks % pc::TicksPerSample != 0) {
        std::fprintf(stderr, "soak: a pass is not a whole number of samples\n");
        return 1;
    }
    const uint64_t pass = passTicks / pc::TicksPerSample;
    const uint64_t totalSamples = uint64_t(minutes) * 60 * pc::CrystalHz / pc::TicksPerSample;
    auto reportPoint = [&](uint64_t k) {
        return std::min(totalSamples, k * uint64_t(reportMinutes) * 60 * pc::CrystalHz / pc::TicksPerSample);
    };
    if (totalSamples < 4 * pass) {
        std::fprintf(stderr, "soak: too short a run\n");
        return 2;
    }
    std::printf("soak: %ld min of machine time (%" PRIu64 " samples) at CI speed %d\n", minutes, totalSamples,
                soak::SoakCiSpeed);
    std::printf("timer: divisor %" PRIu64 " counts + 1 count for the handler's control word = period %" PRIu64
                " ticks (%.4f Hz)\n",
                divisor, period, double(pc::CrystalHz) / double(period));
    std::printf("pattern pass: 64 lines x %d interrupts = %" PRIu64 " samples\n", soak::SoakTempo + 1, pass);

    // The same pass reached directly: a fresh machine, a few passes in.
    uint64_t referenceEnd = totalSamples % pass;
    while (referenceEnd < 3 * pass) referenceEnd += pass;
    uint64_t referenceHash = 0, previousPassHash = 0, soundingSamples = 0;
    {
        soak::SoakRun reference;
        WindowHashes windows(pass, totalSamples);
        reference.renderTo(referenceEnd, [&](uint64_t first, const int16_t* samples, size_t count) {
            if (first + count > referenceEnd - pass)
                for (size_t i = 0; i < count; ++i) soundingSamples += first + i >= referenceEnd - pass && samples[i] != 0;
            windows.add(first, samples, count, [&](uint64_t end, uint64_t hash) {
                if (end == referenceEnd - pass) previousPassHash = hash;
                if (end == referenceEnd) referenceHash = hash;
            });
        });
    }
    std::printf("reference: samples %" PRIu64 "..%" PRIu64 " of a fresh machine hash %016" PRIx64
                " (%" PRIu64 " not zero; the pass before: %016" PRIx64 "%s)\n",
                referenceEnd - pass, referenceEnd, referenceHash, soundingSamples, previousPassHash,
                referenceHash == previousPassHash ? ", the same" : ", DIFFERENT: the song does not repeat");

    soak::SoakRun run;
    const Ticks firstExpiry = run.timerProgrammedAt() + pc::TicksPerPortAccess + divisor * pc::TicksPerTimerCount;
    std::printf("timer programmed at tick %" PRIu64 ": first interrupt due at %" PRIu64 " (the timer says %" PRIu64
                ")\n",
                run.timerProgrammedAt(), firstExpiry, run.firstExpiry());
    auto expectedInterrupts = [&](Ticks time) -> uint64_t {
        return time < firstExpiry ? 0 : (time - firstExpiry) / period + 1;
    };

    WindowHashes windows(pass, totalSamples);
    uint64_t compared = 0, differing = 0, firstDifference = 0, tailHash = 0;
    bool countsMatch = firstExpiry == run.firstExpiry();
    long firstPeak = 0;
    std::printf("%8s %14s %14s %8s %10s %12s %12s\n", "minutes", "interrupts", "expected", "passes", "differing",
                "peak RSS KiB", "RSS KiB");
    for (uint64_t k = 1;; ++k) {
        const uint64_t next = reportPoint(k);
        run.renderTo(next, [&](uint64_t first, const int16_t* samples, size_t count) {
            windows.add(first, samples, count, [&](uint64_t end, uint64_t hash) {
                if (end < 2 * pass) return;  // the first pass starts from power-on
                ++compared;
                if (hash != referenceHash && differing++ == 0) firstDifference = end;
                if (end == totalSamples) tailHash = hash;
            });
        });
        const Ticks time = next * pc::TicksPerSample;
        const uint64_t counted = run.interruptsSinceStart(), expected = expectedInterrupts(time);
        countsMatch = countsMatch && counted == expected;
        const long peak = peakResidentKiB();
        if (firstPeak == 0) firstPeak = peak;
        std::printf("%8.1f %14" PRIu64 " %14" PRIu64 " %8" PRIu64 " %10" PRIu64 " %12ld %12ld\n",
                    double(time) / double(pc::CrystalHz) / 60.0, counted, expected, compared, differing, peak,
                    residentKiB());
        std::fflush(stdout);
        if (next == totalSamples) break;
    }

    const long finalPeak = peakResidentKiB();
    const bool memoryFlat = finalPeak - firstPeak <= 1024;
    const bool tailSame = compared > 0 && differing == 0 && tailHash == referenceHash &&
                          previousPassHash == referenceHash && soundingSamples > pass / 2;
    std::printf("interrupts: %" PRIu64 " counted, %" PRIu64 " expected: %s\n", run.interruptsSinceStart(),
                expectedInterrupts(totalSamples * pc::TicksPerSample), countsMatch ? "equal" : "DIFFERENT");
    std::printf("memory: peak resident %ld KiB after the first report, %ld KiB at the end: %s\n", firstPeak,
                finalPeak, memoryFlat ? "flat" : "GROWING");
    std::printf("tail: samples %" PRIu64 "..%" PRIu64 " hash %016" PRIx64 ", %" PRIu64 " passes compared, %" PRIu64
                " differing%s: %s\n",
                totalSamples - pass, totalSamples, tailHash, compared, differing,
                differing ? (" (first ending at sample " + std::to_string(firstDifference) + ")").c_str() : "",
                tailSame ? "identical to the reference" : "DIFFERENT");
    const bool ok = countsMatch && memoryFlat && tailSame;
    std::printf("soak: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
