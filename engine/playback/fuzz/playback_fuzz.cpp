// Songs of any content, loaded from a file and played offline for a few hundred ticks, with
// positioning, pausing and fading in between. The first input byte chooses how: bit 0 pattern
// mode, bit 1 HSC import, bits 2-7 the start order or pattern. The rest is the file.

#include "engine/fm/fm_chip.h"
#include "engine/playback/playback_engine.h"
#include "engine/song/song.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* inputFile(const uint8_t* data, size_t size) {
    static std::string path;
    // As a static, the handler is registered on the first call only. Its place after path matters:
    // at exit it then runs before path is destroyed and can still read the name.
    static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removedAtExit;
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/playback-fuzz-" + std::to_string(getpid()) + ".QSG";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path.c_str();
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    const char* path = inputFile(data + 1, size - 1);

    pc::Machine machine(pc::MachineConfig{.withOpl2 = true});
    pc::MachineScope scope(machine);
    FmChip chip;
    PlaybackEngine engine(chip);
    // Declared last, the song is destroyed first, while the engine and the machine that its hooks
    // work on still exist.
    Song song;
    song.load(path, options & 2 ? HscMode::Always : HscMode::Never, true);
    if (song.lastError() != ErrorCode::None && song.lastError() != ErrorCode::NewerVersion) return 0;

    engine.startPlaying(song, options >> 2, true, options & 1);
    // startPlaying clears the stop flag, so it is set afterwards. Bit 7 is also the top bit of the
    // start: options 0x85 gives pattern mode, start 33 and a stop at the end.
    engine.setStopAtEnd(options & 0x80);
    int16_t samples[256];
    for (int step = 0; step < 400; ++step) {
        machine.advanceTo(machine.pit.nextExpiry());
        // One action falls at the end of every 50 steps: 49, 99 and so on to 399. The modulo makes
        // short input serve too: with 10 bytes, step 49 takes byte 9.
        if (step % 50 == 49) {
            const uint8_t pick = data[step % size];
            switch (step / 50) {
            case 0: engine.seekLine(pick & 0x3F); break;
            case 1: engine.jumpToOrder(pick & 0x7F); break;
            case 2: engine.pausePlaying(); break;
            case 3: engine.resumePlaying(); break;
            case 4: engine.startMasterFade(pick & 0x3F, pick >> 4); break;
            case 5: engine.setTrackInstrument(pick % MaxTracks, pick); break;
            // Reached at steps 349 and 399. The mask gives 0..31, and setCiSpeed ignores what lies
            // outside 1..16, so the range checked below still holds.
            default: engine.setCiSpeed(pick & 0x1F); break;
            }
        }
        // At most one block is rendered per step, and only when machine time is more than a block
        // ahead of the samples already rendered.
        if (machine.renderedSamples() + 256 < machine.now() / pc::TicksPerSample) machine.runSamples(samples, 256);
        check(engine.getLine() <= 0xFFFF && engine.getTempo() <= 31 && engine.getCiSpeed() >= 1 &&
              engine.getCiSpeed() <= 16);
        for (int track = 0; track < MaxTracks; ++track) {
            check(engine.getMeterLevel(track) >= 0 && engine.getMeterLevel(track) <= 16);
            check(engine.getTrackVolume(track) >= 0 && engine.getTrackVolume(track) <= 64);
        }
        if (engine.rowReader) check(engine.rowReader <= engine.rowEnd);
    }
    engine.stopPlaying();
    engine.removeClock();
    return 0;
}
