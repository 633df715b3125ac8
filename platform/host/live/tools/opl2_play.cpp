// opl2-play: hears the emulated chip live, through the machine's ports and the live clock.
//
//   opl2-play [options] FILE.oplog     plays a register log (format version 2) at its timing
//   opl2-play [options] --tone [SEC]   plays a 440 Hz test tone for SEC seconds (default 2)
//   opl2-play [options] --silence [SEC] runs the live clock and the device for SEC seconds with
//                                      nothing to play (default 60): what the sound path costs
//                                      before any music, for scripts/live-cost.sh
//   opl2-play [options] --latency [N]  measures, N times (default 20), how long a key-on that
//                                      the program writes when a key comes takes to reach
//                                      the device
//   options: --driver NAME     SDL audio driver (pulseaudio, pipewire, alsa, dummy, disk...)
//            --buffer FRAMES  the device buffer to ask for (a power of two; default 512)
//            --silent         no sound device: the wall clock paces the machine

#include "platform/host/live/host_time.h"
#include "platform/host/live/live_clock.h"
#include "platform/host/live/register_log_player.h"
#include "platform/host/live/sdl_output.h"
#include "platform/opl2/register_log.h"
#include "platform/pc/cpu.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: opl2-play [OPTIONS] FILE.oplog      play a register log (format version 2)\n"
    "       opl2-play [OPTIONS] --tone [SECONDS]  play a 440 Hz test tone (default 2 s)\n"
    "       opl2-play [OPTIONS] --silence [SEC]   run the device with nothing to play (default 60 s)\n"
    "       opl2-play [OPTIONS] --latency [N]     measure write-to-sound latency N times\n"
    "options: --driver NAME     SDL audio driver (pulseaudio, pipewire, alsa, dummy, disk...)\n"
    "         --buffer FRAMES   device buffer to ask for, a power of two (default 512)\n"
    "         --silent          no sound device: the wall clock paces the machine\n";

void writeRegister(uint8_t reg, uint8_t value) {
    pc::outp(0x388, reg);
    for (int i = 0; i < 6; ++i) pc::inp(0x388);
    pc::outp(0x389, value);
    for (int i = 0; i < 35; ++i) pc::inp(0x388);
}

void sleepFor(pc::Ticks ticks) { pc::waitPoint(pc::WaitReason::Sleep, ticks); }

// Channel 0 as a plain tone at 440 Hz: silent modulator, carrier with instant attack.
void setUpTone() {
    const uint8_t setup[][2] = {
        {0x20, 0x21}, {0x40, 0x3F}, {0x60, 0xF0}, {0x80, 0x0F},  // modulator, silent
        {0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F},  // carrier: AR 15, RR 15
        {0xC0, 0x00}, {0xA0, 0x44},                              // FM, F-number 0x244
    };
    for (const auto& w : setup) writeRegister(w[0], w[1]);
}
void keyOn() { writeRegister(0xB0, 0x32); }  // block 4
void keyOff() { writeRegister(0xB0, 0x12); }

void report(const host::LiveClock& live) {
    host::LiveStats stats = live.stats();
    std::fprintf(stderr, "opl2-play: %s; %llu samples rendered in %llu steps, %llu underruns, %llu resyncs\n",
                 stats.output.c_str(), (unsigned long long)stats.renderedSamples,
                 (unsigned long long)stats.steps, (unsigned long long)stats.underruns,
                 (unsigned long long)stats.resyncs);
}

int playLog(host::LiveClock& live, pc::Machine& machine, const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "opl2-play: cannot read %s\n", path);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text.str());
    if (!parsed.ok) {
        std::fprintf(stderr, "opl2-play: %s:%d: %s\n", path, parsed.errorLine, parsed.error.c_str());
        return 1;
    }
    live.start();
    // The log's clock 0 on a sample boundary, so that offsets within a sample stay as logged.
    pc::Ticks base = (machine.now() + pc::TicksPerSample - 1) / pc::TicksPerSample * pc::TicksPerSample;
    host::RegisterLogPlayback playback = host::playRegisterLog(parsed.log, base);
    sleepFor(playback.endTime + pc::ticksFromMilliseconds(300) - machine.now());
    std::fprintf(stderr, "opl2-play: %s: %llu writes, %.2f s%s\n", path, (unsigned long long)playback.writes,
                 double(parsed.log.endClock) / opl2::MasterClockHz,
                 playback.lateWrites ? " (some writes came late: the machine fell behind)" : "");
    report(live);
    live.stop();
    return 0;
}

int playTone(host::LiveClock& live, double seconds, bool sounding) {
    live.start();
    setUpTone();
    if (sounding) keyOn();
    sleepFor(pc::Ticks(seconds * double(pc::CrystalHz)));
    keyOff();
    sleepFor(pc::ticksFromMilliseconds(200));
    report(live);
    live.stop();
    return 0;
}

// What the device took, buffer by buffer, as it took it.
struct Capture {
    struct Take {
        int64_t ns;
        uint64_t first;  // index in `frames`
    };
    std::vector<float> frames;
    std::vector<Take> takes;
    size_t frameCount = 0, takeCount = 0;

    static void taken(void* context, int64_t ns, uint64_t, const float* data, size_t count) {
        auto* c = static_cast<Capture*>(context);
        if (c->takeCount == c->takes.size() || c->frameCount + count > c->frames.size()) return;
        c->takes[c->takeCount++] = {ns, c->frameCount};
        std::copy(data, data + count, c->frames.begin() + long(c->frameCount));
        c->frameCount += count;
    }
};

// The program's interrupt handlers for the measurement: the keyboard's counts the keys, the
// timer's (which runs from power-on) only acknowledges.
struct KeyCount {
    uint64_t keys = 0;
    static void keyboard(void* context) {
        pc::inp(0x60);
        ++static_cast<KeyCount*>(context)->keys;
        pc::outp(0x20, 0x20);
    }
    static void timer(void*) { pc::outp(0x20, 0x20); }
};

int measureLatency(host::LiveClock& live, pc::Machine& machine, const host::SdlOutputConfig& config, int trials) {
    std::string error;
    std::unique_ptr<host::SdlOutput> output = host::SdlOutput::open(config, error);
    if (!output) {
        std::fprintf(stderr, "opl2-play: no sound device to measure (%s)\n", error.c_str());
        return 1;
    }
    const uint32_t rate = output->rateHz();
    const uint16_t buffer = output->bufferFrames();
    Capture capture;
    capture.frames.resize(size_t(rate) * (size_t(trials) / 4 + 10));
    capture.takes.resize(capture.frames.size() / 64);
    output->setTap({&Capture::taken, &capture});
    KeyCount count;
    pc::setVector(8, {&KeyCount::timer, nullptr});
    pc::setVector(9, {&KeyCount::keyboard, &count});
    live.start(std::move(output));
    setUpTone();
    // A key is typed at any moment of the device's buffer, as a tracker's user types a note;
    // the program, polling in its main loop, writes the key-on as soon as it sees the key.
    std::atomic<bool> polling{false};
    std::vector<int64_t> typedNs, writeNs;
    std::thread typist([&] {
        std::mt19937 random(12345);
        for (int i = 0; i < trials; ++i) {
            while (!polling.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            polling = false;
            std::this_thread::sleep_for(std::chrono::microseconds(20'000 + random() % 40'000));
            typedNs.push_back(host::monotonicNanoseconds());
            machine.keyboard.queueScanCode(0x1E);
        }
    });
    for (int i = 0; i < trials; ++i) {
        const uint64_t seen = count.keys;
        polling = true;
        while (count.keys == seen) pc::waitPoint(pc::WaitReason::Poll);
        writeNs.push_back(host::monotonicNanoseconds());
        keyOn();
        sleepFor(pc::ticksFromMilliseconds(40));
        keyOff();
        sleepFor(pc::ticksFromMilliseconds(20));
    }
    typist.join();
    sleepFor(pc::ticksFromMilliseconds(200));
    host::LiveStats stats = live.stats();
    live.stop();  // the device is closed: the capture is complete

    std::vector<double> handed, heard, typed;
    const double bufferMs = 1000.0 * buffer / rate;
    for (size_t trial = 0; trial < writeNs.size(); ++trial) {
        const int64_t t0 = writeNs[trial];
        // Only buffers taken after the write can carry its sound.
        size_t take = 0;
        while (take < capture.takeCount && capture.takes[take].ns < t0) ++take;
        if (take == capture.takeCount) continue;
        size_t f = capture.takes[take].first;
        while (f < capture.frameCount && std::fabs(capture.frames[f]) < 0.002f) ++f;
        if (f == capture.frameCount) continue;
        while (take + 1 < capture.takeCount && capture.takes[take + 1].first <= f) ++take;
        const Capture::Take& t = capture.takes[take];
        double ms = double(t.ns - t0) / 1e6 + 1000.0 * double(f - t.first) / rate;
        handed.push_back(ms);
        heard.push_back(ms + bufferMs);
        typed.push_back(ms + bufferMs + double(t0 - typedNs[trial]) / 1e6);
    }
    auto summary = [](const char* what, std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        std::printf("%-44s min %5.1f  median %5.1f  mean %5.1f  max %5.1f ms\n", what, v.front(),
                    v[v.size() / 2], sum / double(v.size()), v.back());
    };
    std::printf("device: %s\n", stats.output.c_str());
    std::printf("%zu of %d key-ons found\n", handed.size(), trials);
    summary("write -> device takes its first frame:", handed);
    summary("write -> heard (one device buffer later):", heard);
    summary("key typed -> heard:", typed);
    std::printf("underruns: %llu\n", (unsigned long long)stats.underruns);
    return handed.size() == size_t(trials) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string driver;
    uint16_t buffer = host::SdlOutputConfig{}.bufferFrames;
    bool silent = false;
    enum class Mode { Log, Tone, Silence, Latency } mode = Mode::Log;
    const char* path = nullptr;
    double seconds = 2.0;
    int trials = 20;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (arg == "--driver" && i + 1 < argc) {
            driver = argv[++i];
        } else if (arg == "--buffer" && i + 1 < argc) {
            buffer = uint16_t(std::clamp(std::atoi(argv[++i]), 64, 8192));
        } else if (arg == "--silent") {
            silent = true;
        } else if (arg == "--tone") {
            mode = Mode::Tone;
            if (hasValue) seconds = std::atof(argv[++i]);
        } else if (arg == "--silence") {
            mode = Mode::Silence;
            seconds = hasValue ? std::atof(argv[++i]) : 60.0;
        } else if (arg == "--latency") {
            mode = Mode::Latency;
            if (hasValue) trials = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg[0] != '-' && !path) {
            path = argv[i];
        } else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    if (mode == Mode::Log && !path) {
        std::fputs(Usage, stderr);
        return 2;
    }

    pc::Machine machine;
    pc::MachineScope scope(machine);
    host::LiveConfig config;
    config.sound = !silent;
    config.device.driver = driver;
    config.device.bufferFrames = buffer;
    host::LiveClock live(machine, config);
    live.setNoticeSink([](const std::string& text) { std::fprintf(stderr, "opl2-play: %s\n", text.c_str()); });
    if (!machine.opl2()) std::fprintf(stderr, "opl2-play: the machine has no FM card (QUELL_NO_OPL2)\n");

    switch (mode) {
    case Mode::Log:
        return playLog(live, machine, path);
    case Mode::Tone:
        return playTone(live, seconds, true);
    case Mode::Silence:
        return playTone(live, seconds, false);
    case Mode::Latency:
        return measureLatency(live, machine, config.device, trials);
    }
    return 0;
}
