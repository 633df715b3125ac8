/*
 * Builds a small song and runs the tracker's main loop on it, for the play and dialog tests.
 * buildSong writes the notes straight into the pattern blocks, fills headerCopy and then copies it
 * into the Song, so it must run inside a new song and before the main loop. runMainLoop never
 * returns; the script ends the run from outside.
 */
#include "tracker/play/tests/play_fixture.h"

#include "tracker/editors/pattern_editor.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/shell/global_keys.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

namespace playtest {

using namespace tracker;

void PlayTest::buildSong(const SongPlan& plan) {
    const bool percussive = isPercussive(plan.mode);
    // Pattern 0 is filled even if no order names it. Entries from MaxPatterns up, such as 0x80,
    // stay in the order list but get no notes.
    std::vector<uint8_t> patterns{0};
    for (uint8_t entry : plan.orders)
        if (entry < MaxPatterns) patterns.push_back(entry);
    for (uint8_t pattern : patterns) {
        uint8_t* block = tracker::patternBlock(pattern);
        for (int line : {0, 32})
            for (int track = 0; track < tracksPerLine(percussive); ++track) {
                uint8_t* entry = block + entryOffset(percussive, line, track);
                entry[0] = percussive && track >= 6 ? 0x10 : 0x14;  // a hit, or C-4
            }
        // The count is only ever raised, to one more than the highest pattern used: pattern 0x12
        // makes it at least 0x13.
        if (pattern >= headerCopy.patternCount) headerCopy.patternCount = uint8_t(pattern + 1);
    }
    // The mark goes into the whole list first, so whatever the plan does not cover ends the song.
    // Entries beyond the list's size are dropped.
    headerCopy.orders.fill(OrderEnd);
    for (size_t i = 0; i < plan.orders.size() && i < headerCopy.orders.size(); ++i)
        headerCopy.orders[i] = plan.orders[i];
    headerCopy.tempo = uint16_t(plan.tempo);
    headerCopy.ciSpeed = uint16_t(plan.ciSpeed);
    for (int kind = 0; kind < InstrumentKindCount; ++kind) headerCopy.instrumentCounts[size_t(kind)] = 1;
    song.copyFieldsFrom(headerCopy);
}

void PlayTest::runMainLoop() {
    installUserTick();
    drawFullScreen();
    int pending = runPatternEditor();
    for (;;) {
        // A key that an editor hands back goes to the global keys. Only when they leave nothing
        // pending does the active editor run again.
        pending = runGlobalKey(pending);
        if (!pending) pending = runActiveEditor();
    }
}

pc::ScriptedEnd PlayTest::runLoop(const SongPlan& plan) {
    return runInNewSong(plan.mode, [&] {
        buildSong(plan);
        runMainLoop();
    });
}

}  // namespace playtest
