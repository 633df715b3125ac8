// Importing HSC songs: the cell and instrument conversions, files of every size, the storage
// modes, and the real songs of the shared folder.

#include "engine/song/hsc_format.h"
#include "engine/song/song.h"
#include "engine/song/tests/song_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using songtest::AllocationGate;
using songtest::Bytes;
using songtest::ScratchFolder;

// Checks the HSC import from single cells up to whole songs. The conversion tests compare cells
// and instrument records with worked values. The import tests build files with hscFile(), and
// import() writes one to a scratch folder, loads it through Song::load and hands back the result
// with the error. Expected patterns come from convertedPattern(), which runs the converter itself,
// so the cell table here is what pins down the values. The last tests repeat the checks on real
// songs and are skipped when the shared folder is not there.
TEST(HscConversion, Cells) {
    struct Case {
        uint8_t note, effect;
        TrackEntry entry;
    };
    // A note byte n becomes ((n - 1) % 12 + 1) in the high digit and the octave (n - 1) / 12 in
    // the low digit: 96 gives 95 = 7 * 12 + 11, so 0xC7. Volume is turned round and scaled, (16 -
    // x) * 4: 0xC0 gives 0x40 and 0xCF gives 0x04. The effect digits A and B change places because
    // the instrument conversion swaps the two operators as well.
    const Case cases[] = {
        {0x80, 0x05, {0x00, 0x9, 0x05}},  // sets an instrument, whatever the byte would mean
        {0x80, 0xC3, {0x00, 0x9, 0xC3}},
        {0x7F, 0x00, {0xD0, 0x0, 0x00}},  // release
        {0x7F, 0xF3, {0xD0, 0xF, 0x03}},
        {25, 0x01, {0x12, 0xD, 0x00}},    // C2, break pattern
        {25, 0x02, {0x12, 0x0, 0x00}},    // C2, no effect
        {1, 0x00, {0x10, 0x0, 0x00}},     // C0
        {13, 0x00, {0x11, 0x0, 0x00}},    // C1
        {96, 0x00, {0xC7, 0x0, 0x00}},    // B7
        {0x61, 0x00, {0x18, 0x0, 0x00}},  // one above B7 follows the same rule
        {0, 0xC0, {0x00, 0xC, 0x40}},     // volume
        {0, 0xCF, {0x00, 0xC, 0x04}},
        {0, 0xA7, {0x00, 0xE, 0xB7}},     // operator 2 output level
        {0, 0xB7, {0x00, 0xE, 0xA7}},     // operator 1 output level
        {0, 0x35, {0x00, 0x3, 0x05}},
        {0, 0x9A, {0x00, 0x9, 0x0A}},
        {0, 0xD4, {0x00, 0xD, 0x04}},
        {0, 0xE1, {0x00, 0xE, 0x01}},
        {0, 0x00, {0x00, 0x0, 0x00}},
        {0, 0x0F, {0x00, 0x0, 0x00}},
        {0xFF, 0x00, {0x35, 0x0, 0x00}},  // (255 - 1) / 12 = 21, note 3: octave digit 21 & 15
    };
    for (const Case& c : cases) {
        const TrackEntry entry = hsc::convertCell(c.note, c.effect);
        // The casts make a failure print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(entry.note, c.entry.note) << int(c.note) << "," << int(c.effect);
        EXPECT_EQ(entry.effect, c.entry.effect) << int(c.note) << "," << int(c.effect);
        EXPECT_EQ(entry.param, c.entry.param) << int(c.note) << "," << int(c.effect);
    }
    // No cell becomes an entry whose first byte reads as a run byte.
    for (int n = 0; n < 256; ++n) EXPECT_LT(hsc::convertCell(static_cast<uint8_t>(n), 0xFF).note, RunByte);
}

// The conversion works in place on a 12-byte record. Bytes 0 to 7 are four operator pairs whose
// halves swap, byte 8 stays, and bytes 9 and 10 swap. Byte 11, the finetune, follows a rule of its
// own, so the comparison stops after 11 bytes.
TEST(HscConversion, InstrumentOperatorsAndFinetune) {
    uint8_t record[12] = {0x21, 0x31, 2, 3, 4, 5, 6, 7, 0x0E, 9, 10, 0};
    hsc::convertInstrument(record);
    const uint8_t expected[11] = {0x31, 0x21, 3, 2, 5, 4, 7, 6, 0x0E, 10, 9};
    EXPECT_EQ(std::memcmp(record, expected, 11), 0);
    struct Case {
        uint8_t stored;
        int8_t finetune;
    };
    // The stored byte is signed and divided by 24, rounding toward zero: 0x80 is -128 and gives
    // -5, 0xF0 is -16 and gives 0, 0x7F is 127 and gives 5. The pairs 23 and 24 and 0xF0 and 0xE8
    // sit on either side of the first step.
    for (const Case c : {Case{0x80, -5}, Case{0x70, 4}, Case{0xF0, 0}, Case{24, 1}, Case{23, 0},
                         Case{0xE8, -1}, Case{0x7F, 5}}) {
        uint8_t r[12] = {};
        r[11] = c.stored;
        hsc::convertInstrument(r);
        EXPECT_EQ(static_cast<int8_t>(r[11]), c.finetune) << int(c.stored);
    }
}

// An HSC file: 128 numbered instruments, an order list, `patterns` pattern blocks whose cells
// follow a pattern of their own, and `trailing` bytes after them.
Bytes hscFile(int patterns, size_t trailing = 0, std::initializer_list<uint8_t> orders = {0, 1, 2, 0xFF}) {
    Bytes file(hsc::PatternsOffset, 0);
    // The values wrap at 256, and neighbouring bytes differ, so a missing operator swap or a
    // record read from the wrong offset shows up.
    for (size_t i = 0; i < hsc::InstrumentsSize; ++i) file[i] = static_cast<uint8_t>(i * 7);
    // The order list is first filled with the end mark, so a short `orders` argument still leaves
    // a properly ended list.
    std::fill(file.begin() + hsc::InstrumentsSize, file.begin() + hsc::InstrumentsSize + hsc::OrderCount, 0xFF);
    std::copy(orders.begin(), orders.end(), file.begin() + hsc::InstrumentsSize);
    // The last byte before the patterns differs from the 0xFF filling, so it would stand out if it
    // were carried into the song's order list.
    file[hsc::PatternsOffset - 1] = 0x5A;
    for (int p = 0; p < patterns; ++p) {
        // A pattern block has 64 lines of 9 channels, 576 cells, each a note byte followed by an
        // effect byte: 1152 bytes.
        for (size_t c = 0; c < 576; ++c) {
            // Adding the pattern number shifts the sequence by one cell per block, so blocks taken
            // in the wrong order or from the wrong offset do not compare equal.
            const size_t cell = c + static_cast<size_t>(p);
            // Multiples of 5 carry a note from 1 to 96, and other multiples of 17 set an
            // instrument. Cell 85 is both and becomes note 86; cell 51 becomes 0x80 with effect
            // byte 51, because it is also a multiple of 3.
            file.push_back(cell % 5 == 0 ? static_cast<uint8_t>(1 + cell % 96) : cell % 17 == 0 ? 0x80 : 0);
            file.push_back(static_cast<uint8_t>(cell % 3 == 0 ? cell : 0));
        }
    }
    file.insert(file.end(), trailing, 0x33);
    return file;
}

// Gives the 64 * 9 entries of three bytes (1728) that a block should unpack to. `cells` must point
// at a complete block of 1152 bytes.
Bytes convertedPattern(const uint8_t* cells) {
    Bytes out(1728);
    hsc::convertPattern(cells, out.data());
    return out;
}

struct Imported {
    bool result;
    ErrorCode error;
};

Imported import(Song& song, const ScratchFolder& folder, const Bytes& file, bool allocate = true,
                const char* name = "TUNE.HSC", HscMode mode = HscMode::ByName) {
    // The file name matters here: with HscMode::ByName it decides whether the file is taken for an
    // HSC song.
    const std::string path = folder.write(name, file);
    const bool result = song.load(path.c_str(), mode, allocate);
    return {result, song.lastError()};
}

// Checks what is the same after each import, whatever the file holds. These settings do not come
// from the file's contents, so even an empty file must produce them.
void expectImportedFields(const Song& song) {
    EXPECT_EQ(song.songMode, SongMode::Melodic);
    EXPECT_EQ(song.useTrackInstruments, 1);
    EXPECT_EQ(song.slideEveryTick, 0);
    EXPECT_EQ(song.version, 8);
    EXPECT_EQ(song.tempo, 1);
    EXPECT_EQ(song.ciSpeed, 1);
    EXPECT_EQ(song.instrumentCounts[0], 128);
    for (int k = 1; k < InstrumentKindCount; ++k) EXPECT_EQ(song.instrumentCounts[k], 0);
    // The nine tracks start on instruments 0 to 8. Tracks 9 and 10 are left out because the import
    // does not set them, as the attached storage test shows.
    for (int t = 0; t < 9; ++t) EXPECT_EQ(song.trackInstruments[t], t);
    EXPECT_EQ(song.songText(), nullptr);
}

TEST(HscImport, FileSizesGiveThePatternCount) {
    struct Case {
        int blocks;
        size_t trailing;
        uint8_t patternCount;
    };
    ScratchFolder folder;
    // The cases cover no block at all, a remainder that is dropped, a second block one byte short
    // of its 1152, an exact fit, and 70 blocks, of which 64 are kept.
    for (const Case c : {Case{0, 0, 0}, Case{3, 100, 3}, Case{1, 1151, 1}, Case{2, 0, 2}, Case{70, 5, 64}}) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks and " << c.trailing << " bytes");
        const Bytes file = hscFile(c.blocks, c.trailing);
        Song song;
        const Imported imported = import(song, folder, file);
        EXPECT_TRUE(imported.result);
        EXPECT_EQ(imported.error, ErrorCode::None);
        expectImportedFields(song);
        EXPECT_EQ(song.patternCount, c.patternCount);
        // lastOrder is the index of the last order, not the number of orders. The list is taken as
        // it stands: in the cases with no block or one block it still names patterns 1 and 2.
        EXPECT_EQ(song.lastOrder, 2);
        EXPECT_EQ(song.orders[2], 2);
        EXPECT_EQ(song.orders[3], 0xFF);
        // The song holds 128 orders and the file supplies at most 50, so the remaining 78 must all
        // be end marks.
        EXPECT_EQ(std::count(song.orders.begin() + 50, song.orders.end(), 0xFF), 78);
        const Instrument& second = melodicInstruments(song)[1];
        // Record 1 begins at file byte 12. The swap puts byte 13 first and byte 12 second.
        EXPECT_EQ(second.ampVibEgKsrMulti[0], static_cast<uint8_t>(13 * 7));
        EXPECT_EQ(second.ampVibEgKsrMulti[1], static_cast<uint8_t>(12 * 7));
        const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
        for (int p = 0; p < song.patternCount; ++p) {
            EXPECT_EQ(patterns[p], convertedPattern(file.data() + hsc::PatternsOffset + p * hsc::PatternSize)) << p;
        }
        song.releaseStorage();
    }
}

TEST(HscImport, CellsBecomeEntriesLineByLine) {
    Bytes file = hscFile(1);
    uint8_t* cells = file.data() + hsc::PatternsOffset;
    // Clearing the block leaves one cell in use, so the comparison of the whole pattern also
    // proves that nothing else was written.
    std::fill(cells, cells + hsc::PatternSize, 0);
    cells[2 * (9 * 10 + 4)] = 25;  // line 10, channel 4: C2 with a volume
    // The volume digit 8 becomes (16 - 8) * 4 = 32, the 0x20 expected below.
    cells[2 * (9 * 10 + 4) + 1] = 0xC8;
    ScratchFolder folder;
    Song song;
    ASSERT_TRUE(import(song, folder, file).result);
    Bytes expected(1728, 0);
    // Cells are two bytes and entries three: cell 94 lies at byte 188 of the file's block and at
    // byte 10 * 27 + 4 * 3 = 282 of the pattern.
    expected[entryOffset(false, 10, 4)] = 0x12;
    expected[entryOffset(false, 10, 4) + 1] = 0x0C;
    expected[entryOffset(false, 10, 4) + 2] = 0x20;
    EXPECT_EQ(songtest::unpackedPatterns(song)[0], expected);
    song.releaseStorage();
}

TEST(HscImport, EmptyOrderList) {
    ScratchFolder folder;
    Song song;
    ASSERT_TRUE(import(song, folder, hscFile(1, 0, {0xFF, 0x00, 0x01})).result);
    // With no order before the end mark, the index of the last order is 0 - 1, which is 0xFF in a
    // byte.
    EXPECT_EQ(song.lastOrder, 0xFF);
    EXPECT_EQ(song.orders[1], 0xFF);  // leftover bytes after the end are not taken
    song.releaseStorage();
}

// Every prefix of a small HSC file imports without complaint: what the file lacks of the
// instruments reads as zero, of the order list as its end.
TEST(HscImport, ShortFilesAtEveryOffset) {
    // Each order is 0, a valid one, so the list ends exactly where the cut file does and lastOrder
    // tells how many bytes were read.
    const Bytes whole = hscFile(1, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ScratchFolder folder;
    // Cuts go byte by byte through the instruments and the order list, then in steps of 37 through
    // the pattern data, where a cut block does not count at all.
    for (size_t cut = 0; cut <= whole.size(); cut += (cut < 1600 ? 1 : 37)) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const Bytes file(whole.begin(), whole.begin() + static_cast<long>(std::min(cut, whole.size())));
        Song song;
        const Imported imported = import(song, folder, file);
        ASSERT_TRUE(imported.result);
        expectImportedFields(song);
        EXPECT_EQ(song.patternCount, cut >= whole.size() ? 1 : 0);
        const auto* bank = static_cast<const uint8_t*>(song.instruments[0]);
        const size_t covered = std::min(cut, hsc::InstrumentsSize);
        if (covered < hsc::InstrumentsSize) {
            // The first record not read completely (or at all) is zero from there on, before
            // the operator swap moves its bytes.
            const size_t firstMissing = covered / 12 * 12 + 12;
            // A partly read record is left out because the swap can move a stored byte past the
            // cut. With a cut at 29, the byte at 28 moves to 29, and the check starts at 29 / 12 *
            // 12 + 12 = 36.
            for (size_t i = firstMissing; i < hsc::InstrumentsSize; ++i) ASSERT_EQ(bank[i], 0) << i;
        }
        const size_t ordersRead = cut > hsc::InstrumentsSize ? std::min(cut - hsc::InstrumentsSize, hsc::OrderCount) : 0;
        // When the cut leaves no orders, 0 - 1 wraps and the cast gives 0xFF, the mark of an empty
        // list. One order gives 0.
        EXPECT_EQ(song.lastOrder, static_cast<uint8_t>(ordersRead - 1));
        song.releaseStorage();
    }
}

TEST(HscImport, ChosenByNameOrAlways) {
    struct Case {
        const char* name;
        HscMode mode;
        bool imported;
    };
    // By name, the extension must be exactly .HSC in capitals; neither lower case nor a longer
    // extension counts. Always and Never decide without looking at the name.
    const Case cases[] = {
        {"TUNE.HSC", HscMode::ByName, true},
        {"TUNE.hsc", HscMode::ByName, false},
        {"TUNE.HSC", HscMode::Never, false},
        {"TUNE.QSG", HscMode::Always, true},
        {"TUNE.HSCX", HscMode::ByName, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        Song song;
        const Imported imported = import(song, folder, hscFile(2), true, c.name, c.mode);
        // Not imported, the file is not a song file.
        EXPECT_EQ(imported.error, c.imported ? ErrorCode::None : ErrorCode::Corrupt) << c.name;
        EXPECT_EQ(song.patternCount, c.imported ? 2 : 0) << c.name;
        song.releaseStorage();
    }
}

TEST(HscImport, AttachedStorageKeepsNameAndHighTracks) {
    ScratchFolder folder;
    Song song;
    songtest::attachStorage(song);
    song.setName("Kept name.......................");
    // HSC songs have nine channels, so the import sets tracks 0 to 8 and must leave these two
    // values as they were.
    song.trackInstruments[9] = 0x55;
    song.trackInstruments[10] = 0x66;
    // The pointers are noted before the load; finding them unchanged afterwards shows that the
    // import filled the given buffers and did not replace them.
    void* bank = song.instruments[0];
    uint8_t* block = song.patterns[1].data;
    const Bytes file = hscFile(2);
    ASSERT_TRUE(import(song, folder, file, false).result);
    EXPECT_EQ(song.instruments[0], bank);
    EXPECT_EQ(song.patterns[1].data, block);
    EXPECT_STREQ(song.name(), "Kept name.......................");
    EXPECT_EQ(song.trackInstruments[9], 0x55);
    EXPECT_EQ(song.trackInstruments[10], 0x66);
    // The attached buffers are prefilled with 0xEE, and the import writes exactly 128 records of
    // 12 bytes.
    EXPECT_EQ(static_cast<uint8_t*>(bank)[128 * 12], 0xEE);  // record 128 untouched
    EXPECT_EQ(songtest::unpackedPatterns(song)[1], convertedPattern(file.data() + hsc::PatternsOffset + hsc::PatternSize));
    song.releaseStorage();

    Song bare;  // attached, but nothing attached
    EXPECT_EQ(import(bare, folder, file, false).error, ErrorCode::OutOfMemory);
}

TEST(HscImport, EveryAllocationFailureIsOutOfMemory) {
    ScratchFolder folder;
    const Bytes file = hscFile(3);
    int allocations = 0;
    {
        Song song;
        // Without an argument the gate counts and lets everything through. The block ends its life
        // before the failing gates below are set up.
        AllocationGate counting;
        ASSERT_TRUE(import(song, folder, file).result);
        allocations = counting.count();
        song.releaseStorage();
    }
    EXPECT_EQ(allocations, 1 + 3 * 2);  // instruments; a block and its shrinking per pattern
    // Each allocation fails once in turn, the shrinking of a block included. None may leave a
    // half-imported song behind.
    for (int failAt = 0; failAt < allocations; ++failAt) {
        Song song;
        AllocationGate gate(failAt);
        const Imported imported = import(song, folder, file);
        EXPECT_FALSE(imported.result) << failAt;
        EXPECT_EQ(imported.error, ErrorCode::OutOfMemory) << failAt;
        EXPECT_EQ(song.patternCount, 0) << failAt;
        EXPECT_EQ(song.instruments[0], nullptr) << failAt;
        song.releaseStorage();
    }
}

// The real songs of the shared folder.
class SharedHscSongs : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::string(QUELL_SHARED_DIR) + "/hsc";
        // A missing folder skips the tests, but a folder without any .hsc file fails them further
        // down.
        if (!std::filesystem::is_directory(folder_)) GTEST_SKIP() << "no shared HSC songs in " << folder_;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.path().extension() == ".hsc") files_.push_back(entry.path().filename().string());
        }
        // The directory is listed in no defined order, so sorting keeps the order of the checks
        // the same from run to run.
        std::sort(files_.begin(), files_.end());
        ASSERT_FALSE(files_.empty());
    }

    // The name in capitals, as the programs pass it (the lookup ignores case).
    std::string dosName(const std::string& file) const {
        std::string upper = file;
        // The lambda takes unsigned char because toupper is undefined for negative values, which a
        // plain char above 0x7F can have.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return folder_ + "/" + upper;
    }

    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(SharedHscSongs, EachImportsCompletely) {
    for (const std::string& file : files_) {
        SCOPED_TRACE(file);
        const Bytes raw = songtest::readHostFile(folder_ + "/" + file);
        // Guards the subtraction below, which would wrap round for a file shorter than the pattern
        // offset.
        ASSERT_GE(raw.size(), hsc::PatternsOffset);
        Song song;
        // The file on disk ends in .hsc, but choosing by name needs .HSC, so the load has to go
        // through the name in capitals.
        ASSERT_TRUE(song.load(dosName(file).c_str(), HscMode::ByName, true));
        expectImportedFields(song);
        const size_t blocks = (raw.size() - hsc::PatternsOffset) / hsc::PatternSize;
        EXPECT_EQ(song.patternCount, std::min<size_t>(blocks, MaxPatterns));
        // Instruments: operator pairs turned round.
        const Instrument* bank = melodicInstruments(song);
        for (int i = 0; i < 128; ++i) {
            const uint8_t* stored = raw.data() + 12 * i;
            ASSERT_EQ(bank[i].ampVibEgKsrMulti[0], stored[1]) << "instrument " << i;
            ASSERT_EQ(bank[i].kslLevel[1], stored[2]) << "instrument " << i;
            ASSERT_EQ(bank[i].feedbackAlg, stored[8]) << "instrument " << i;
            ASSERT_EQ(bank[i].waveform[0], stored[10]) << "instrument " << i;
        }
        // The order list up to its end; what follows the end in the file is not taken.
        size_t end = 0;
        while (end < hsc::OrderCount && raw[hsc::InstrumentsSize + end] < 0x80) ++end;
        EXPECT_EQ(song.lastOrder, static_cast<uint8_t>(end - 1));
        for (size_t o = 0; o < end; ++o) {
            EXPECT_EQ(song.orders[o], raw[hsc::InstrumentsSize + o]);
            EXPECT_LT(song.orders[o], song.patternCount) << "order " << o;
        }
        for (size_t o = end; o < OrderListSize; ++o) EXPECT_EQ(song.orders[o], 0xFF) << "order " << o;
        const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
        for (int p = 0; p < song.patternCount; ++p) {
            EXPECT_EQ(patterns[p], convertedPattern(raw.data() + hsc::PatternsOffset + p * hsc::PatternSize)) << p;
            // The block holds no spare bytes: its recorded size is exactly what the pattern needs
            // to unpack.
            EXPECT_EQ(song.patterns[p].packedSize,
                      packedPatternExtent(false, song.patterns[p].data, song.patterns[p].packedSize));
        }
        song.releaseStorage();
    }
}

TEST_F(SharedHscSongs, TwoCopiesOfOneSongImportAlike) {
    const std::string a = "dge-techno.hsc", b = "opal-05-trsi-techno-tune.hsc";
    if (std::find(files_.begin(), files_.end(), a) == files_.end() ||
        std::find(files_.begin(), files_.end(), b) == files_.end()) {
        GTEST_SKIP() << "the two copies of the techno song are not there";
    }
    Song first, second;
    ASSERT_TRUE(first.load(dosName(a).c_str(), HscMode::ByName, true));
    ASSERT_TRUE(second.load(dosName(b).c_str(), HscMode::ByName, true));
    SongFields fields;
    // The first song's fields are copied out because the comparison takes a SongFields on one side
    // and a Song on the other.
    first.copyFieldsTo(fields);
    songtest::expectSameSong(fields, second);
    EXPECT_EQ(first.lastOrder, second.lastOrder);
}

}  // namespace
