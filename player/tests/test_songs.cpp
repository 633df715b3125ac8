/*
 * Turns a SongPlan into a song file: saveTestSong fills a Song with identical instruments, packed
 * patterns, the order list, the name and the optional text, then hands it to the song writer.
 * Problems are reported as non-fatal test expectations, so it has to run inside a test, and the
 * path comes back even when saving failed.
 */
#include "player/tests/test_songs.h"

#include "engine/song/song.h"
#include "platform/dos/memory.h"
#include "tracker/song_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quirotest {

namespace {

constexpr Instrument TestInstrument{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, 0x00, {0, 0}, 0};
constexpr BassDrumInstrument TestBassDrum{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, {0, 0}};
constexpr PercussionInstrument TestDrum{0x01, 0x00, 0xF0, 0x77, 0};

// The result loses its type, so Record must be the one that belongs to the instrument kind whose
// slot receives it.
template <typename Record>
void* instrumentArray(const Record& record, int count) {
    auto* records = static_cast<Record*>(dos::farAllocate(sizeof(Record) * size_t(count)));
    for (int i = 0; i < count; ++i) records[i] = record;
    return records;
}

}  // namespace

SongPlan slowSong(int orders) {
    SongPlan plan;
    plan.tempo = 31;
    plan.patternCount = orders;
    // A new plan already holds order 0; without this, slowSong(3) would give 0, 0, 1, 2 instead of
    // 0, 1, 2.
    plan.orders.clear();
    for (int i = 0; i < orders; ++i) plan.orders.push_back(uint8_t(i));
    return plan;
}

std::string saveTestSong(const std::string& path, const SongPlan& plan) {
    Song song;
    song.songMode = plan.percussive ? SongMode::Percussive : SongMode::Melodic;
    song.tempo = uint16_t(plan.tempo);
    song.ciSpeed = uint16_t(plan.ciSpeed);
    song.instrumentCounts[0] = uint8_t(plan.instruments);
    song.instruments[0] = instrumentArray(TestInstrument, plan.instruments);
    if (plan.percussive) {
        song.instrumentCounts[1] = uint8_t(plan.instruments);
        song.instruments[1] = instrumentArray(TestBassDrum, plan.instruments);
        for (size_t kind = 2; kind < InstrumentKindCount; ++kind) {
            song.instrumentCounts[kind] = uint8_t(plan.instruments);
            song.instruments[kind] = instrumentArray(TestDrum, plan.instruments);
        }
    }
    for (int p = 0; p < plan.patternCount; ++p) {
        Pattern pattern{};
        for (const Cell& cell : plan.cells) {
            // A cell whose pattern is not below patternCount is never written; of two cells at the
            // same place the later one wins.
            if (cell.pattern != p) continue;
            const size_t offset = entryOffset(plan.percussive, cell.line, cell.track);
            // Entry widths depend on the mode and track, so only that many of the cell's three
            // bytes are copied; more would spill into the next entry.
            std::memcpy(pattern.bytes + offset, cell.bytes, size_t(entryWidth(plan.percussive, cell.track)));
        }
        EXPECT_NE(song.packPattern(p, pattern.bytes, true), 0);
    }
    song.patternCount = uint8_t(plan.patternCount);
    // Filled first, so the places after the plan's orders hold the end mark; computeLastOrder
    // needs the finished list.
    song.orders.fill(OrderEnd);
    std::copy(plan.orders.begin(), plan.orders.end(), song.orders.begin());
    song.lastOrder = computeLastOrder(song.orders);
    // The extra zero byte ends a name that strncpy cuts at SongNameLength.
    char songName[SongNameLength + 1] = {};
    std::strncpy(songName, plan.name.c_str(), SongNameLength);
    song.setName(songName);
    if (plan.text) {
        auto* text = static_cast<char*>(dos::farAllocate(plan.text->size() + 1));
        std::memcpy(text, plan.text->c_str(), plan.text->size() + 1);
        song.SongFields::songText = text;
    }
    EXPECT_EQ(saveSong(path.c_str(), song), SaveResult::Saved) << path;
    return path;
}

}  // namespace quirotest
