/*
 * Boots an offline machine, loads the song and renders blocks until the engine stops or the limit
 * is reached.
 */
#include "tools/songc/offline_render.h"

#include "engine/fm/fm_chip.h"
#include "engine/playback/playback_engine.h"
#include "platform/bios/boot.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <algorithm>
#include <array>

SongRender renderSongFile(const char* path, uint64_t maxSamples, const RenderSink& sink) {
    SongRender result;
    pc::Machine machine(pc::MachineConfig{.withOpl2 = true});
    pc::MachineScope scope(machine);
    bios::boot(machine);
    FmChip chip;
    PlaybackEngine engine(chip);
    Song song;  // destroyed first: it stops the engine and gives the clock back

    // A NewerVersion error does not prevent playing, and loadError then stays None.
    if (!song.load(path, HscMode::ByName, true) && song.lastError() != ErrorCode::NewerVersion) {
        result.loadError = song.lastError();
        return result;
    }
    engine.startPlaying(song, 0, true, false);
    engine.setStopAtEnd(true);

    std::array<int16_t, 1024> block;
    // The engine is asked only between blocks, so the count includes the rest of the block in
    // which the song stopped.
    while (result.samples < maxSamples && engine.isPlaying()) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(block.size(), maxSamples - result.samples));
        machine.runSamples(block.data(), count);
        if (sink) sink(block.data(), count);
        result.samples += count;
    }
    // Read before stopPlaying() below, to tell a song that ended by itself from one cut off by the
    // limit.
    result.ended = !engine.isPlaying();
    engine.removeClock();
    engine.stopPlaying();
    return result;
}
