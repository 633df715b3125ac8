// The song file writer: the exact version 8 bytes, write-and-read round trips in both storage
// modes, refused songs, and saves that fail half-way.

#include "tracker/song_writer.h"

#include "engine/song/song_file_format.h"
#include "engine/song/tests/song_test_support.h"
#include "platform/dos/memory.h"
#include "platform/dos/tests/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using songtest::Bytes;
using songtest::ScratchFolder;
using dos::testing::FileSizeLimit;

// The tracker's new song: empty, with portamento on every tick.
void makeNewSong(Song& song) {
    song.releaseStorage();
    song.slideEveryTick = 1;
}

// Fills a song in own storage with every kind of instrument, `patterns` packed patterns, a full
// name and, when `text` is set, a song text.
void fillSong(Song& song, bool percussive, int patterns, const char* text) {
    song.songMode = percussive ? SongMode::Percussive : SongMode::Melodic;
    song.tempo = 17;
    song.ciSpeed = 9;
    song.useTrackInstruments = 1;
    song.slideEveryTick = 1;
    song.setName("Thirty-two characters of a name!");
    for (int t = 0; t < MaxTracks; ++t) song.trackInstruments[t] = static_cast<uint8_t>(3 * t + 1);
    // The 0 covers a kind without an array, 255 the largest count that fits in a byte.
    const uint8_t counts[6] = {5, 2, 1, 0, 3, 255};
    for (int k = 0; k < InstrumentKindCount; ++k) {
        song.instrumentCounts[k] = counts[k];
        if (counts[k] == 0) continue;
        const size_t bytes = counts[k] * instrumentRecordSize(static_cast<InstrumentKind>(k));
        auto* bank = static_cast<uint8_t*>(dos::farAllocate(bytes));
        // Adding k makes the kinds start with different bytes (kind 0 with 0, 13, 26, kind 2 with
        // 2, 15, 28), so a bank written in the wrong place is noticed.
        for (size_t i = 0; i < bytes; ++i) bank[i] = static_cast<uint8_t>(i * 13 + k);
        song.instruments[k] = bank;
    }
    for (int p = 0; p < patterns; ++p) {
        const Bytes pattern = songtest::samplePattern(percussive, static_cast<uint32_t>(p), p % 17);
        // A failed fatal assertion leaves only this helper; the calling test goes on with a partly
        // filled song.
        ASSERT_GT(song.packPattern(p, pattern.data(), true), 0);
    }
    song.patternCount = static_cast<uint8_t>(patterns);
    // The patterns are listed twice in turn: two patterns give 0, 1, 0, 1. With 64 the bound stops
    // at 127 entries, leaving the last of the 128 as it was, and with 0 the loop never reaches the
    // modulo.
    for (int o = 0; o < 2 * patterns && o < 127; ++o) song.orders[o] = static_cast<uint8_t>(o % patterns);
    song.lastOrder = computeLastOrder(song.orders);
    if (text) {
        // The qualified name reaches the pointer field, which Song's songText() function hides.
        // The extra byte holds the terminator.
        song.SongFields::songText = static_cast<char*>(dos::farAllocate(std::strlen(text) + 1));
        std::strcpy(song.SongFields::songText, text);
    }
}

SongFields fieldsOf(const Song& song) {
    SongFields fields;
    song.copyFieldsTo(fields);
    return fields;
}

// The size is 64 bytes of head, 32 of header, 128 of orders and 2 for the text length.
TEST(SongWriter, NewEmptyMelodicSongIs226Bytes) {
    ScratchFolder folder;
    Song song;
    makeNewSong(song);
    ASSERT_EQ(saveSong(folder.path("NEW.QSG").c_str(), song), SaveResult::Saved);
    Bytes expected(songfile::Signature, songfile::Signature + 15);
    expected.resize(64, 0);
    // The pattern count, tempo, six instrument counts, song mode, version 8, track instruments
    // flag, slide flag, CI speed and text flag, in that order.
    const Bytes header = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x00};
    expected.insert(expected.end(), header.begin(), header.end());
    expected.resize(96, 0);
    // Unused order entries are 0xFF, from offset 96 up to 224.
    expected.resize(224, 0xFF);
    expected.insert(expected.end(), {0x00, 0x00});
    EXPECT_EQ(folder.read("NEW.QSG"), expected);
}

TEST(SongWriter, HeaderAndTextBlockAsLaidOut) {
    ScratchFolder folder;
    Song song;
    fillSong(song, true, 2, "Hi!");
    ASSERT_EQ(saveSong(folder.path("S.QSG").c_str(), song), SaveResult::Saved);
    const Bytes file = folder.read("S.QSG");
    // The name fills all 32 bytes, so the file holds no terminator for it.
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 48), Bytes(song.name(), song.name() + 32));
    EXPECT_EQ(file[48 + 10], 31);
    const Bytes header(file.begin() + 64, file.begin() + 78);
    EXPECT_EQ(header, (Bytes{2, 17, 5, 2, 1, 0, 3, 255, 1, 8, 1, 1, 9, 1}));
    // The 14 bytes in use leave 18 of the 32-byte header block, which must be zero.
    EXPECT_EQ(std::count(file.begin() + 78, file.begin() + 96, 0), 18);
    // The length word comes low byte first, then the text without a terminator.
    EXPECT_EQ(Bytes(file.end() - 5, file.end()), (Bytes{3, 0, 'H', 'i', '!'}));
    // The kind with no instruments adds nothing; the sum is 60 + 20 + 5 + 15 + 1275 = 1375, so the
    // first pattern's size word starts at offset 1599.
    const size_t instruments = 5 * 12 + 2 * 10 + 1 * 5 + 3 * 5 + 255 * 5;
    EXPECT_EQ(file[224 + instruments], song.patterns[0].packedSize & 0xFF);
    // The 4 is the two pattern size words and the 5 the text block.
    EXPECT_EQ(file.size(), 224 + instruments + 4 + song.patterns[0].packedSize + song.patterns[1].packedSize + 5);
    song.releaseStorage();
}

TEST(SongWriter, WriteThenReadReproducesTheSong) {
    struct Case {
        bool percussive;
        int patterns;
        const char* text;
    };
    // The cases include no patterns and the limit of 64, and an empty text beside a missing one,
    // which the file tells apart only by the text flag.
    const Case cases[] = {
        {false, 0, nullptr}, {false, 5, nullptr}, {false, 64, "A text\r\nof two lines."},
        {true, 3, nullptr},  {true, 64, ""},      {true, 1, "Percussive with text"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.percussive ? "percussive" : "melodic") << ", " << c.patterns
                                        << " patterns, " << (c.text ? "text" : "no text"));
        Song written;
        fillSong(written, c.percussive, c.patterns, c.text);
        const std::string path = folder.path("ROUND.QSG");
        ASSERT_EQ(saveSong(path.c_str(), written), SaveResult::Saved);
        // The same file is loaded into storage of the song's own and into storage attached
        // beforehand.
        for (bool allocate : {true, false}) {
            Song read;
            if (!allocate) songtest::attachStorage(read);
            ASSERT_TRUE(read.load(path.c_str(), HscMode::ByName, allocate)) << int(read.lastError());
            songtest::expectSameSong(fieldsOf(written), read);
            EXPECT_EQ(read.version, 8);
            // lastOrder is not among the bytes written, so the reader has to work it out again.
            EXPECT_EQ(read.lastOrder, written.lastOrder);
            read.releaseStorage();
        }
        written.releaseStorage();
    }
}

// The tracker's own way: attached storage, each pattern unpacked in its block, packed in place
// into its slot for writing.
TEST(SongWriter, AttachedSongPackedInPlaceReadsBack) {
    ScratchFolder folder;
    Song song;
    songtest::attachStorage(song);
    song.songMode = SongMode::Percussive;
    song.patternCount = 4;
    Pattern work;
    std::vector<Bytes> unpacked;
    for (int p = 0; p < 4; ++p) {
        unpacked.push_back(songtest::samplePattern(true, 40u + static_cast<uint32_t>(p), 4 * p));
        // The block holds the unpacked pattern and is also where the packed one goes, so packing
        // reads from the copy in work; otherwise it could overwrite input not yet read.
        std::memcpy(song.patterns[p].data, unpacked.back().data(), 1792);
        std::memcpy(work.bytes, song.patterns[p].data, 1792);
        ASSERT_GT(song.packPattern(p, work.bytes, false), 0);
    }
    song.instrumentCounts[2] = 7;
    ASSERT_EQ(saveSong(folder.path("T.QSG").c_str(), song), SaveResult::Saved);
    Song read;
    ASSERT_TRUE(read.load(folder.path("T.QSG").c_str(), HscMode::ByName, true));
    songtest::expectSameSong(fieldsOf(song), read);
    EXPECT_EQ(songtest::unpackedPatterns(read), unpacked);
    read.releaseStorage();
    song.releaseStorage();
}

TEST(SongWriter, RefusesSongsThatWouldNotReadBack) {
    struct Case {
        const char* what;
        void (*damage)(Song&);
    };
    // fillSong supplies three patterns and no instruments of kind 3, so a count of 4 reaches an
    // empty slot and one instrument of kind 3 has no array.
    const Case cases[] = {
        {"65 patterns", [](Song& s) { s.patternCount = 65; }},
        {"a stored pattern without data", [](Song& s) { s.patternCount = 4; }},
        {"a slot too short for its pattern", [](Song& s) { s.patterns[1].packedSize = 20; }},
        {"instruments without an array", [](Song& s) { s.instrumentCounts[3] = 1; }},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song song;
        fillSong(song, false, 3, nullptr);
        const uint16_t size = song.patterns[1].packedSize;
        c.damage(song);
        const Bytes previous = {1, 2, 3};
        const std::string path = folder.write("OLD.QSG", previous);
        EXPECT_FALSE(isWritableSong(song));
        EXPECT_EQ(saveSong(path.c_str(), song), SaveResult::WriteFailed);
        EXPECT_EQ(folder.read("OLD.QSG"), previous);  // the file was not touched
        // All three fields are put back whichever case ran, so releaseStorage sees the song as
        // fillSong left it.
        song.patterns[1].packedSize = size;
        song.patternCount = 3;
        song.instrumentCounts[3] = 0;
        song.releaseStorage();
    }
}

TEST(SongWriter, NameThatCannotBeCreated) {
    ScratchFolder folder;
    Song song;
    for (const std::string& name : {folder.path("NO/SUCH/DIR/X.QSG"), folder.path(""), std::string("D:\\X.QSG")}) {
        dos::ErrorCode error = dos::ErrorCode::None;
        // CannotCreate rather than WriteFailed shows that the song passed its check and the name
        // was at fault.
        EXPECT_EQ(saveSong(name.c_str(), song, &error), SaveResult::CannotCreate) << name;
        EXPECT_NE(error, dos::ErrorCode::None);
    }
}

// The entries of a host folder.
size_t entriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(SongWriter, DiskFullAtAnyPointFailsAndLeavesTheOldFileAsItWas) {
    ScratchFolder folder;
    Song old;
    fillSong(old, false, 1, nullptr);
    const std::string path = folder.path("FULL.QSG");
    ASSERT_EQ(saveSong(path.c_str(), old), SaveResult::Saved);
    const Bytes previous = folder.read("FULL.QSG");
    old.releaseStorage();

    Song song;
    fillSong(song, true, 2, "Text at the end");
    // Cuts that block from 255 * 5 = 1275 bytes to 15. The loop below saves once for each byte of
    // the file, so this spares 1260 saves.
    song.instrumentCounts[5] = 3;  // a shorter file, the same kinds of blocks
    const std::string newPath = folder.path("NEW.QSG");
    ASSERT_EQ(saveSong(newPath.c_str(), song), SaveResult::Saved);
    // A complete save gives the number of bytes needed; the loop stops one short of it, since that
    // much room would be enough.
    const size_t size = folder.read("NEW.QSG").size();
    const std::string directory = path.substr(0, path.rfind('/'));
    for (size_t room = 0; room < size; ++room) {
        SCOPED_TRACE(testing::Message() << "room for " << room << " of " << size << " bytes");
        SaveResult result;
        dos::ErrorCode error = dos::ErrorCode::None;
        {
            // The limit ends with this block, before the files are read and compared.
            FileSizeLimit limit(room);
            result = saveSong(path.c_str(), song, &error);
        }
        EXPECT_EQ(result, SaveResult::WriteFailed);
        EXPECT_EQ(error, dos::ErrorCode::DiskFull);
        EXPECT_EQ(folder.read("FULL.QSG"), previous);
        // The two entries are FULL.QSG and NEW.QSG; a third would be a temporary file left behind.
        EXPECT_EQ(entriesIn(directory), 2u) << "the new file is removed";
    }
    // This device opens but refuses data, and not every host has it. It is written in place, so
    // the failed save must neither delete nor replace it.
    if (std::filesystem::exists("/dev/full")) {
        dos::ErrorCode error = dos::ErrorCode::None;
        EXPECT_EQ(saveSong("/dev/full", song, &error), SaveResult::WriteFailed);
        EXPECT_EQ(error, dos::ErrorCode::DiskFull);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
    song.releaseStorage();
}

TEST(SongWriter, SavingOverAFileReplacesItWhole) {
    ScratchFolder folder;
    // Filler that is no song, so the load below can succeed only if the contents were replaced.
    const std::string path = folder.write("song.qsg", Bytes(5000, 0x55));
    Song song;
    fillSong(song, false, 2, nullptr);
    // The name in capitals finds the file of the other case, which keeps its name.
    const std::string upper = path.substr(0, path.rfind('/') + 1) + "SONG.QSG";
    ASSERT_EQ(saveSong(upper.c_str(), song), SaveResult::Saved);
    Song read;
    ASSERT_TRUE(read.load(path.c_str(), HscMode::ByName, true));
    songtest::expectSameSong(fieldsOf(song), read);
    // One entry means that neither a temporary file nor a second file under the capital name
    // remains.
    EXPECT_EQ(entriesIn(path.substr(0, path.rfind('/'))), 1u);
    read.releaseStorage();
    song.releaseStorage();
}

// Real HSC songs, imported, saved in our format and loaded again.
TEST(SongWriter, ImportedHscSongsSurviveSavingAndLoading) {
    const std::string shared = std::string(QUELL_SHARED_DIR) + "/hsc";
    if (!std::filesystem::is_directory(shared)) GTEST_SKIP() << "no shared HSC songs in " << shared;
    ScratchFolder folder;
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared)) {
        if (entry.path().extension() != ".hsc") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++songs;
        Song imported;
        ASSERT_TRUE(imported.load(entry.path().c_str(), HscMode::Always, true));
        // Packing what unpacking gives reproduces every stored pattern.
        for (int p = 0; p < imported.patternCount; ++p) {
            Pattern work;
            ASSERT_TRUE(imported.unpackPattern(p, work.bytes));
            // The buffer starts at the largest size and is cut to the packed length, so the
            // comparison covers the length as well as the bytes.
            Bytes repacked(MaxPatternBytes);
            repacked.resize(packPatternBytes(false, work.bytes, repacked.data()));
            EXPECT_EQ(repacked, Bytes(imported.patterns[p].data, imported.patterns[p].data + imported.patterns[p].packedSize));
        }
        const std::string path = folder.path("IMPORTED.QSG");
        ASSERT_EQ(saveSong(path.c_str(), imported), SaveResult::Saved);
        Song read;
        ASSERT_TRUE(read.load(path.c_str(), HscMode::ByName, true));
        songtest::expectSameSong(fieldsOf(imported), read);
        EXPECT_EQ(read.lastOrder, imported.lastOrder);
        EXPECT_EQ(songtest::unpackedPatterns(read), songtest::unpackedPatterns(imported));
        read.releaseStorage();
        imported.releaseStorage();
    }
    // Without this a folder holding no .hsc files would pass with nothing tested.
    EXPECT_GT(songs, 0);
}

}  // namespace
