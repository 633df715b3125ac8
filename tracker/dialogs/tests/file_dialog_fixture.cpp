/*
 * Gives the file dialog tests a song with known contents and a way to compare whole songs by
 * value. fillTrackerSong writes a song derived from a seed into headerCopy and copies its fields
 * to the tracker's song. trackerSong then takes a SongPicture of headerCopy, with the patterns,
 * instruments and text copied out of the memory it points to, so a picture stays valid when that
 * memory changes. Tests can compare pictures taken before and after an operation. The
 * FileDialogTest helpers write files, list directories and type text at a steady pace.
 */
#include "tracker/dialogs/tests/file_dialog_fixture.h"

#include "platform/dos/memory.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace quelltest {

namespace {

// Works on a copy, so the song keeps its pointers. Two equal songs at different addresses would
// otherwise look different, and a picture could hold pointers to freed memory.
SongFields withoutPointers(const SongFields& song) {
    SongFields fields = song;
    fields.instruments.fill(nullptr);
    for (PatternSlot& slot : fields.patterns) slot.data = nullptr;
    fields.songText = nullptr;
    return fields;
}

// Leaves out the name and the text, which SongPicture holds as strings, so bytes behind the end of
// a name cannot make two songs differ.
bool sameFields(const SongFields& a, const SongFields& b) {
    bool same = a.instrumentCounts == b.instrumentCounts && a.patternCount == b.patternCount &&
                a.lastOrder == b.lastOrder && a.orders == b.orders && a.trackInstruments == b.trackInstruments &&
                a.songMode == b.songMode && a.tempo == b.tempo && a.useTrackInstruments == b.useTrackInstruments &&
                a.slideEveryTick == b.slideEveryTick && a.ciSpeed == b.ciSpeed;
    // Of a pattern slot just the packed size is compared; its data pointer has been cleared, and
    // the contents are compared through the picture's own copies.
    for (size_t i = 0; i < a.patterns.size(); ++i) same = same && a.patterns[i].packedSize == b.patterns[i].packedSize;
    return same;
}

}  // namespace

bool operator==(const SongPicture& a, const SongPicture& b) {
    return sameFields(a.fields, b.fields) && a.name == b.name && a.text == b.text && a.patterns == b.patterns &&
           a.instruments == b.instruments;
}

// Used in the message of a failed comparison. It leaves out the pattern and instrument bytes, so
// two pictures that print alike may still differ there.
std::ostream& operator<<(std::ostream& out, const SongPicture& picture) {
    out << "{" << int(picture.fields.patternCount) << " patterns, mode " << int(picture.fields.songMode) << ", tempo "
        << picture.fields.tempo << ", CI speed " << picture.fields.ciSpeed << ", name \"" << picture.name
        << "\", text \"" << picture.text << "\", counts";
    // The cast prints a number; a uint8_t would be written as a character.
    for (uint8_t count : picture.fields.instrumentCounts) out << " " << int(count);
    return out << "}";
}

SongPicture trackerSong() {
    using tracker::headerCopy;
    SongPicture picture;
    picture.fields = withoutPointers(headerCopy);
    // strnlen stops at the size of the array, so a name that fills it without a closing zero is
    // read correctly.
    picture.name = std::string(headerCopy.name, strnlen(headerCopy.name, sizeof headerCopy.name));
    // A missing text and an empty one give the same picture.
    picture.text = headerCopy.songText ? headerCopy.songText : "";
    // The song mode decides the size of a pattern block, and within a song all blocks have the
    // same size.
    const size_t bytes = patternBytes(isPercussive(headerCopy.songMode));
    for (int p = 0; p < headerCopy.patternCount; ++p) {
        const uint8_t* block = tracker::patternBlock(p);
        picture.patterns.emplace_back(block, block + bytes);
    }
    for (int k = 0; k < InstrumentKindCount; ++k) {
        const auto* bank = static_cast<const uint8_t*>(headerCopy.instruments[size_t(k)]);
        const size_t size = headerCopy.instrumentCounts[size_t(k)] * instrumentRecordSize(InstrumentKind(k));
        // Without a bank the entry stays empty, although its count is still compared among the
        // fields.
        if (bank) picture.instruments[size_t(k)] = songtest::Bytes(bank, bank + size);
    }
    return picture;
}

// The song mode must be set and the instrument banks allocated before the call, as both are used
// here without a check. The count is stored in a byte, so patterns may be at most 255.
void fillTrackerSong(int patterns, uint32_t seed) {
    using tracker::headerCopy;
    const bool percussive = tracker::percussiveSong();
    for (int p = 0; p < patterns; ++p) {
        // The seed differs for each pattern of a song, and up to 100 patterns also from those of
        // the next song seed. The last argument runs from 2 to 10.
        const songtest::Bytes pattern = songtest::samplePattern(percussive, seed * 100 + uint32_t(p), 2 + p % 9);
        std::memcpy(tracker::patternBlock(p), pattern.data(), pattern.size());
    }
    headerCopy.patternCount = uint8_t(patterns);
    // Includes the two extremes of a byte, an empty bank with 0 and a full one with 255.
    const uint8_t counts[InstrumentKindCount] = {7, 2, 1, 3, 0, 255};
    for (int k = 0; k < InstrumentKindCount; ++k) {
        headerCopy.instrumentCounts[size_t(k)] = counts[k];
        auto* bank = static_cast<uint8_t*>(headerCopy.instruments[size_t(k)]);
        const size_t size = counts[k] * instrumentRecordSize(InstrumentKind(k));
        for (size_t i = 0; i < size; ++i) bank[i] = uint8_t(i * 7 + uint32_t(k) + seed);
    }
    // Twice as many orders as patterns, so patterns are repeated: 4 patterns give 0, 3, 2, 1, 0,
    // 3, 2, 1.
    for (int o = 0; o < 2 * patterns; ++o) headerCopy.orders[size_t(o)] = uint8_t((o * 3) % patterns);
    // Has to follow the loop above, as it is worked out from the finished orders.
    headerCopy.lastOrder = computeLastOrder(headerCopy.orders);
    for (int t = 0; t < MaxTracks; ++t) headerCopy.trackInstruments[size_t(t)] = uint8_t(t + seed);
    // The remainders keep the tempo between 3 and 22 and the CI speed between 1 and 16 for any
    // seed: 25 gives 8 and 10.
    headerCopy.tempo = uint16_t(3 + seed % 20);
    headerCopy.ciSpeed = uint16_t(1 + seed % 16);
    headerCopy.useTrackInstruments = 1;
    std::snprintf(headerCopy.name, sizeof headerCopy.name, "Song number %u with a long name", unsigned(seed));
    const char text[] = "The song's message, kept as it is.";
    // sizeof counts the closing zero, which trackerSong needs when it reads the text as a string.
    headerCopy.songText = static_cast<char*>(dos::farAllocate(sizeof text));
    std::memcpy(headerCopy.songText, text, sizeof text);
    // Comes after the last change to headerCopy, so that song receives the finished fields.
    tracker::song.copyFieldsFrom(headerCopy);
    tracker::editor.songSaved = 0;
    tracker::editor.instrumentsSaved = 0;
}

void FileDialogTest::writeBytes(const std::string& name, const songtest::Bytes& bytes) {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void FileDialogTest::typeSlowlyAt(int ms, const std::string& text) {
    // One character every 5 ms, so a text of n characters ends 5 * (n - 1) ms after ms; callers
    // plan their next key by this.
    for (size_t i = 0; i < text.size(); ++i) typeTextAt(ms + 5 * int(i), text.substr(i, 1));
}

std::vector<std::string> FileDialogTest::entries(const std::string& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? folder() : path(directory)))
        names.push_back(entry.path().filename().string());
    // The order of a directory_iterator is unspecified, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quelltest
