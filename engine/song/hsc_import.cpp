// Importing an HSC song into the Song as a melodic song. HSC files carry no signature, so they
// are neither identified nor validated: whatever the file holds is taken, missing instrument
// bytes read as zero, a missing order list as empty, and an incomplete last pattern is dropped.

#include "engine/song/file_input.h"
#include "engine/song/hsc_format.h"
#include "engine/song/song.h"

#include "platform/dos/memory.h"

#include <algorithm>
#include <cstring>

using songfile::readSome;

bool Song::importHsc(dos::Handle file, bool allocate) {
    if (allocate) releaseStorage();
    freeSongText();

    void*& bank = instruments[static_cast<size_t>(InstrumentKind::Melodic)];
    if (allocate) bank = dos::farAllocate(hsc::InstrumentsSize);
    if (!bank) {
        lastError_ = ErrorCode::OutOfMemory;
        return false;
    }

    for (int t = 0; t < MelodicTracks; ++t) trackInstruments[static_cast<size_t>(t)] = static_cast<uint8_t>(t);
    useTrackInstruments = 1;
    songMode = SongMode::Melodic;
    slideEveryTick = 0;
    version = FormatVersion;
    tempo = 1;
    ciSpeed = 1;
    instrumentCounts.fill(0);
    instrumentCounts[static_cast<size_t>(InstrumentKind::Melodic)] = hsc::InstrumentCount;

    auto* records = static_cast<uint8_t*>(bank);
    const size_t got = readSome(file, records, hsc::InstrumentsSize);
    std::memset(records + got, 0, hsc::InstrumentsSize - got);
    for (int i = 0; i < hsc::InstrumentCount; ++i) {
        hsc::convertInstrument(records + i * hsc::InstrumentRecordSize);
    }

    // Entries of the 50 that the file does not hold end the list. HSC files often keep leftover
    // entries after the end, many naming patterns the file does not store: they are not taken,
    // every entry after the end holds 0xFF as in any song.
    orders.fill(OrderEnd);
    readSome(file, orders.data(), hsc::OrderCount);
    lastOrder = computeLastOrder(orders);
    std::fill(orders.begin() + static_cast<uint8_t>(lastOrder + 1), orders.end(), OrderEnd);
    uint8_t skipped = 0;
    readSome(file, &skipped, 1);

    // Only the first 64 complete blocks fit into the song's slots; the rest of the file is left.
    patternCount = 0;
    uint8_t cells[hsc::PatternSize];
    Pattern unpacked;
    while (patternCount < MaxPatterns && songfile::readExact(file, cells, sizeof(cells))) {
        hsc::convertPattern(cells, unpacked.bytes);
        if (packPattern(patternCount, unpacked.bytes, allocate) == 0) {
            if (allocate) releaseStorage();
            lastError_ = ErrorCode::OutOfMemory;
            return false;
        }
        ++patternCount;
    }
    return true;
}
