// Loading native song files: identification, every version's layout, both storage modes, and
// damaged or hostile files.

#include "engine/song/song.h"
#include "engine/song/song_file_format.h"
#include "engine/song/tests/song_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

using songtest::AllocationGate;
using songtest::Bytes;
using songtest::ScratchFolder;
using songtest::Signature;
using songtest::SongFileImage;

// Instrument bytes counting up from `first`: `count` records of `size` bytes.
Bytes records(size_t count, size_t size, uint8_t first) {
    Bytes bytes(count * size);
    // Counting up gives each byte a value that tells its position, so a test can work out what any
    // field must hold. The values wrap at 256.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A percussive version 8 song with instruments of every kind, three patterns and a text.
SongFileImage richSong(int density = 6) {
    // The default density has to equal the default of samplePattern(), because the tests compare
    // loaded patterns with samplePattern(true, p) and pass no density.
    SongFileImage image;
    image.name = "Rich song";
    image.songMode = 1;
    image.tempo = 6;
    image.ciSpeed = 4;
    image.byte74 = 1;
    image.byte75 = 1;
    for (int t = 0; t < 11; ++t) image.trackInstruments[t] = static_cast<uint8_t>(t + 1);
    const uint8_t counts[6] = {3, 2, 1, 1, 2, 3};
    std::memcpy(image.counts, counts, sizeof(counts));
    for (int k = 0; k < 6; ++k) {
        // Kind k starts at 0x10 * k, so the high digit of a loaded byte shows which kind it was
        // stored for, as long as that kind has no more than 16 bytes before it.
        append(image.instrumentBytes, records(counts[k], instrumentRecordSize(static_cast<InstrumentKind>(k)),
                                              static_cast<uint8_t>(0x10 * k)));
    }
    // The pattern number is also the seed, so the three patterns differ and can be made again for
    // comparison.
    for (uint32_t p = 0; p < 3; ++p) image.patterns.push_back(songtest::packed(true, songtest::samplePattern(true, p, density)));
    image.orders = SongFileImage::filledOrders({0, 2, 1, 2});
    image.text = "Greetings to everybody.";
    return image;
}

struct Outcome {
    bool result;
    ErrorCode error;
};

Outcome loadFile(Song& song, const ScratchFolder& folder, const Bytes& file, bool allocate = true) {
    // The name does not end in .HSC, so loading by name treats the file as a native song.
    const std::string path = folder.write("SONG.QSG", file);
    const bool result = song.load(path.c_str(), HscMode::ByName, allocate);
    return {result, song.lastError()};
}

TEST(SongReader, VersionEightSongLoadsEveryField) {
    ScratchFolder folder;
    Song song;
    const SongFileImage image = richSong();
    const Outcome outcome = loadFile(song, folder, image.build());
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.error, ErrorCode::None);
    EXPECT_STREQ(song.name(), "Rich song");
    EXPECT_EQ(song.songMode, SongMode::Percussive);
    EXPECT_EQ(song.tempo, 6);
    EXPECT_EQ(song.ciSpeed, 4);
    EXPECT_EQ(song.version, 8);
    EXPECT_EQ(song.useTrackInstruments, 1);
    EXPECT_EQ(song.slideEveryTick, 1);
    // Four orders are stored, and lastOrder is the index of the last one.
    EXPECT_EQ(song.lastOrder, 3);
    EXPECT_EQ(song.orders, image.orders);
    EXPECT_EQ(song.trackInstruments[10], 11);
    EXPECT_EQ(song.patternCount, 3);
    // Melodic record 2 begins at byte 24 and the finetune is its byte 11: 0 + 35 = 0x23.
    EXPECT_EQ(melodicInstruments(song)[2].finetune, 0x23);
    EXPECT_EQ(bassDrumInstruments(song)[1].waveform[1], 0x10 + 19);
    // Hi-hats are kind 5, so they start at 0x50. Record 2 of five bytes begins at 10, and the
    // waveform is its last byte, 14.
    EXPECT_EQ(percussionInstruments(song, InstrumentKind::HiHat)[2].waveform, 0x50 + 14);
    const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
    for (uint32_t p = 0; p < 3; ++p) {
        EXPECT_EQ(patterns[p], songtest::samplePattern(true, p)) << p;
        EXPECT_EQ(song.patterns[p].packedSize, image.patterns[p].size());
    }
    EXPECT_STREQ(song.songText(), "Greetings to everybody.");
    song.releaseStorage();
}

TEST(SongReader, AttachedStorageReadsIntoTheOwnersBuffers) {
    ScratchFolder folder;
    Song song;
    songtest::attachStorage(song);
    SongFields attached;
    // Keeps the buffer pointers from before the load; with attached storage, loading must fill
    // these buffers and leave the pointers alone, including those of unused patterns.
    song.copyFieldsTo(attached);
    const SongFileImage image = richSong();
    ASSERT_TRUE(loadFile(song, folder, image.build(), false).result);
    for (int k = 0; k < InstrumentKindCount; ++k) EXPECT_EQ(song.instruments[k], attached.instruments[k]);
    for (int p = 0; p < MaxPatterns; ++p) EXPECT_EQ(song.patterns[p].data, attached.patterns[p].data);
    const PercussionInstrument* snare = percussionInstruments(song, InstrumentKind::SnareDrum);
    // Snare drums are kind 2, so their bytes start at 0x20. The file holds one record, which is
    // why the second still shows the 0xEE filling.
    EXPECT_EQ(snare[0].ampVibEgKsrMulti, 0x20);
    EXPECT_EQ(snare[1].ampVibEgKsrMulti, 0xEE);  // beyond the file's records: untouched
    // The reader writes just the stored packed bytes; the block after them keeps its filling.
    EXPECT_EQ(song.patterns[0].data[image.patterns[0].size()], 0xEE);
    const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(patterns[p], songtest::samplePattern(true, p)) << p;
    EXPECT_STREQ(song.songText(), "Greetings to everybody.");
    song.releaseStorage();
}

TEST(SongReader, Identification) {
    struct Case {
        const char* what;
        Bytes file;
        ErrorCode error;
    };
    SongFileImage current, old, otherPrefix;
    old.signature = Signature::Old;
    old.version = 6;
    otherPrefix.signature = Signature::OtherPrefix;
    Bytes foreign = current.build();
    foreign[14] = 1;
    Bytes oldMisspelt = old.build();
    const Bytes currentFile = current.build();
    oldMisspelt[8] = 'm';
    // Bytes 0 to 6 may differ and both signature texts are accepted, but a change in byte 8 or 14
    // makes the file foreign. Files too short to hold the header are Corrupt as well, the empty
    // one included.
    const Case cases[] = {
        {"current signature", current.build(), ErrorCode::None},
        {"old signature text", old.build(), ErrorCode::None},
        {"bytes 0..6 differ", otherPrefix.build(), ErrorCode::None},
        {"byte 14 differs", foreign, ErrorCode::Corrupt},
        {"old text misspelt", oldMisspelt, ErrorCode::Corrupt},
        {"empty file", {}, ErrorCode::Corrupt},
        {"47 bytes", Bytes(currentFile.begin(), currentFile.begin() + 47), ErrorCode::Corrupt},
        {"95 bytes", Bytes(currentFile.begin(), currentFile.begin() + 95), ErrorCode::Corrupt},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        Song song;
        const Outcome outcome = loadFile(song, folder, c.file);
        EXPECT_EQ(outcome.error, c.error) << c.what;
        EXPECT_EQ(outcome.result, c.error == ErrorCode::None) << c.what;
    }
    Song song;
    // A file that cannot be found has an error of its own, apart from one whose contents are
    // wrong.
    EXPECT_FALSE(song.load(folder.path("MISSING.QSG").c_str(), HscMode::ByName, true));
    EXPECT_EQ(song.lastError(), ErrorCode::NotFound);
}

// A melodic song with two patterns, one melodic and three hi-hat instruments and a name, laid
// out as `version` stores it.
SongFileImage versionedSong(uint8_t version, int density = 6) {
    SongFileImage image;
    image.version = version;
    image.name = "Versioned";
    image.counts[0] = 1;
    image.counts[5] = 3;
    append(image.instrumentBytes, records(1, 12, 0x40));
    // Before version 5 a hi-hat record has four bytes, from then on five.
    append(image.instrumentBytes, records(3, version < 5 ? 4 : 5, 0x80));
    for (uint32_t p = 0; p < 2; ++p) {
        const Bytes pattern = songtest::samplePattern(false, 20 + p, density);
        // Versions before 4 store patterns unpacked, 1728 bytes each here; later ones store them
        // packed.
        image.patterns.push_back(version < 4 ? pattern : songtest::packed(false, pattern));
    }
    // The orders run backwards, so they differ from a plain 0, 1 count.
    image.orders = SongFileImage::filledOrders({1, 0});
    return image;
}

TEST(SongReader, EveryVersionsLayout) {
    struct Case {
        uint8_t version;
        uint8_t byte74, byte75, ciByte;
        uint16_t useTrackInstruments, slideEveryTick, ciSpeed;
        bool named;
        ErrorCode error;
    };
    // Version 1 ignores both flag bytes. Later versions agree with taking the lowest bit: in the
    // version 3 row, 3 gives 1 and 2 gives 0. The ci byte counts from version 6 on and must be 1
    // to 16; 0 and 17 fall back to 1. The name appears from version 7 on. A version above 8 is
    // loaded in full, yet load() returns false with NewerVersion.
    const Case cases[] = {
        {1, 1, 1, 4, 0, 0, 1, false, ErrorCode::None},
        {2, 1, 1, 4, 1, 1, 1, false, ErrorCode::None},
        {3, 3, 2, 4, 1, 0, 1, false, ErrorCode::None},
        {4, 1, 0, 4, 1, 0, 1, false, ErrorCode::None},
        {5, 0, 1, 4, 0, 1, 1, false, ErrorCode::None},
        {6, 1, 1, 4, 1, 1, 4, false, ErrorCode::None},
        {7, 1, 1, 16, 1, 1, 16, true, ErrorCode::None},
        {8, 1, 1, 0, 1, 1, 1, true, ErrorCode::None},
        {8, 1, 1, 17, 1, 1, 1, true, ErrorCode::None},
        {9, 1, 1, 5, 1, 1, 5, true, ErrorCode::NewerVersion},
        {200, 0, 0, 2, 0, 0, 2, true, ErrorCode::NewerVersion},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " ci byte " << int(c.ciByte));
        SongFileImage image = versionedSong(c.version);
        image.byte74 = c.byte74;
        image.byte75 = c.byte75;
        image.ciSpeed = c.ciByte;
        Song song;
        const Outcome outcome = loadFile(song, folder, image.build());
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.result, c.error == ErrorCode::None);
        EXPECT_EQ(song.version, c.version);
        EXPECT_EQ(song.useTrackInstruments, c.useTrackInstruments);
        EXPECT_EQ(song.slideEveryTick, c.slideEveryTick);
        EXPECT_EQ(song.ciSpeed, c.ciSpeed);
        EXPECT_STREQ(song.name(), c.named ? "Versioned" : "");
        // Must hold before the patterns are indexed below.
        ASSERT_EQ(song.patternCount, 2);
        const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
        EXPECT_EQ(patterns[0], songtest::samplePattern(false, 20));
        EXPECT_EQ(patterns[1], songtest::samplePattern(false, 21));
        EXPECT_LT(song.patterns[0].packedSize, 1728);  // held packed, whatever the file held
        EXPECT_EQ(song.lastOrder, 1);
        EXPECT_EQ(melodicInstruments(song)[0].ampVibEgKsrMulti[0], 0x40);
        const PercussionInstrument* hiHat = percussionInstruments(song, InstrumentKind::HiHat);
        ASSERT_NE(hiHat, nullptr);
        for (int i = 0; i < 3; ++i) {
            const int stored = c.version < 5 ? 4 : 5;
            const uint8_t first = static_cast<uint8_t>(0x80 + stored * i);
            // Reads the record as five bytes in a row, starting from its first field.
            const uint8_t* record = &hiHat[i].ampVibEgKsrMulti;
            if (c.version < 5) {
                // A four-byte record is widened by a zero in front, and its bytes move up one
                // place. Hi-hat 2 of an old file is stored as 0x88 to 0x8B and loads as 0, 0x88,
                // 0x89, 0x8A, 0x8B.
                EXPECT_EQ(record[0], 0) << "hi-hat " << i;
                EXPECT_EQ(record[1], first) << "hi-hat " << i;
            } else {
                EXPECT_EQ(record[0], first) << "hi-hat " << i;
            }
            EXPECT_EQ(record[4], static_cast<uint8_t>(first + stored - 1)) << "hi-hat " << i;
        }
        song.releaseStorage();
    }
}

TEST(SongReader, StoredSizeLargerThanThePackedContent) {
    // Pattern 0 carries 20 extra bytes and pattern 1 is stored with 3000 bytes; the blocks keep
    // what is needed and the rest of the file still reads.
    SongFileImage image = richSong();
    const size_t packed0 = image.patterns[0].size();
    image.patterns[0].resize(packed0 + 20, 0x77);
    image.patterns[1].resize(3000, 0x66);
    ScratchFolder folder;
    for (bool allocate : {true, false}) {
        SCOPED_TRACE(allocate ? "own storage" : "attached storage");
        Song song;
        if (!allocate) songtest::attachStorage(song);
        const Outcome outcome = loadFile(song, folder, image.build(), allocate);
        ASSERT_TRUE(outcome.result);
        EXPECT_EQ(song.patterns[0].packedSize, packed0 + 20);
        // The block takes no more than MaxPatternBytes, but the reader must still pass over all
        // 3000 stored bytes; otherwise pattern 2 and the text would be read from the wrong place.
        EXPECT_EQ(song.patterns[1].packedSize, MaxPatternBytes);
        const std::vector<Bytes> patterns = songtest::unpackedPatterns(song);
        for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(patterns[p], songtest::samplePattern(true, p)) << p;
        EXPECT_STREQ(song.songText(), "Greetings to everybody.");
        song.releaseStorage();
    }
}

TEST(SongReader, TextBlock) {
    struct Case {
        const char* what;
        // An empty flag follows from whether a text is set, and an empty length from the text
        // itself. Setting either one makes the file contradict its contents.
        std::optional<uint8_t> flag;
        std::optional<std::string> text;
        std::optional<uint16_t> length;
        bool cutLastByte;
        ErrorCode error;
        const char* loadedText;  // null: no text
    };
    // Neither a length word nor a text is looked at while the flag is clear. For the cut length
    // word, the file ends after one of its two bytes. An empty text loads as an empty string,
    // which is not the same as no text.
    const Case cases[] = {
        {"no text", {}, {}, {}, false, ErrorCode::None, nullptr},
        {"flag clear: the length word is not read", 0, {}, {}, false, ErrorCode::None, nullptr},
        {"flag clear, text present", 0, "ignored", {}, false, ErrorCode::None, nullptr},
        {"text", {}, "Hello", {}, false, ErrorCode::None, "Hello"},
        {"empty text", {}, "", {}, false, ErrorCode::None, ""},
        {"flag set, no length word", 1, {}, {}, false, ErrorCode::Corrupt, nullptr},
        {"length word cut", 1, {}, 0x0102, true, ErrorCode::Corrupt, nullptr},
        {"text shorter than its length", {}, "Hello", 6, false, ErrorCode::Corrupt, nullptr},
        {"length beyond the file", {}, "Hi", 0xFFFF, false, ErrorCode::Corrupt, nullptr},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SongFileImage image = versionedSong(8);
        image.textFlag = c.flag;
        image.text = c.text;
        image.textLength = c.length;
        Bytes file = image.build();
        if (c.cutLastByte) file.pop_back();
        Song song;
        const Outcome outcome = loadFile(song, folder, file);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(song.patternCount, 2);  // a text that cannot be read leaves the song loaded
        if (c.loadedText) {
            EXPECT_STREQ(song.songText(), c.loadedText);
        } else {
            EXPECT_EQ(song.songText(), nullptr);
        }
        song.releaseStorage();
    }
}

TEST(SongReader, NoPatternsAndAnyNonZeroModeAndNoEndMarker) {
    SongFileImage image;
    image.songMode = 0x37;
    // Without an end mark all 128 orders count, so the last index is 127. The orders name pattern
    // 3 although the song has none, and the file still loads.
    image.orders.fill(3);
    image.text = "t";
    ScratchFolder folder;
    Song song;
    ASSERT_TRUE(loadFile(song, folder, image.build()).result);
    EXPECT_EQ(song.patternCount, 0);
    EXPECT_EQ(song.songMode, SongMode::Percussive);
    EXPECT_EQ(song.lastOrder, 127);
    EXPECT_EQ(song.orders, image.orders);
    EXPECT_STREQ(song.songText(), "t");
    song.releaseStorage();
}

// Damaged and hostile files: each is rejected as Corrupt in both storage modes.
TEST(SongReader, DamagedFilesAreCorrupt) {
    struct Case {
        const char* what;
        SongFileImage image;
    };
    std::vector<Case> cases;
    // Each case starts from a good version 8 song and spoils one thing. A change may also replace
    // the whole image, as the cases for old files do.
    const auto add = [&](const char* what, auto change) {
        SongFileImage image = versionedSong(8);
        change(image);
        cases.push_back({what, image});
    };
    add("65 patterns declared", [](SongFileImage& s) { s.patternCount = 65; });
    add("255 patterns declared", [](SongFileImage& s) { s.patternCount = 255; });
    // Two patterns are stored, so the file is at its end where the third should begin.
    add("more patterns declared than stored", [](SongFileImage& s) { s.patternCount = 3; });
    add("255 instruments of every kind in a short file",
        [](SongFileImage& s) { std::memset(s.counts, 255, sizeof(s.counts)); });
    // sizeWords overrides the stored size of a pattern without touching its data; an empty element
    // keeps the real size.
    add("stored size 0", [](SongFileImage& s) { s.sizeWords = {uint16_t{0}}; s.patterns[0].clear(); });
    add("packed data ending before the pattern does",
        [](SongFileImage& s) { s.patterns[0] = Bytes(10, 0xFF); });
    add("an entry cut by the stored size", [](SongFileImage& s) {
        // 35 runs of 16 and one of 15 reach entry 575, for which two of its three bytes are left.
        Bytes data(38, 0xFF);
        data[35] = 0xFE;
        data[36] = 0x11;
        data[37] = 0x22;
        s.patterns[0] = data;
    });
    add("stored size beyond the end of the file", [](SongFileImage& s) { s.sizeWords = {{}, uint16_t{0xFFFF}}; });
    add("stored size running into the next pattern", [](SongFileImage& s) {
        // Pattern 0 swallows 40 bytes that belong to pattern 1, so the next size word is read from
        // the middle of other data.
        s.sizeWords = {static_cast<uint16_t>(s.patterns[0].size() + 40)};
    });
    add("old file with a run byte as a note", [](SongFileImage& s) {
        s = versionedSong(3);
        s.patterns[1][27 * 5 + 3] = 0xF5;
    });
    add("old percussive file with a run byte on a drum", [](SongFileImage& s) {
        s = versionedSong(2);
        s.songMode = 1;
        s.patterns = {Bytes(1792, 0), Bytes(1792, 0)};
        // Byte 20 of a percussive line is the first byte of track 7: 18 bytes for tracks 0 to 5
        // and 2 for track 6.
        s.patterns[0][28 * 3 + 20] = 0xF0;
    });
    add("old file cut inside a pattern", [](SongFileImage& s) {
        s = versionedSong(3);
        s.patterns[1].resize(1000);
    });
    add("old percussive header on melodic-sized patterns", [](SongFileImage& s) {
        s = versionedSong(3);
        // The reader now expects 2 * 1792 = 3584 bytes, but 2 * 1728 = 3456 are stored.
        s.songMode = 1;
    });
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (bool allocate : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (allocate ? ", own storage" : ", attached storage"));
            Song song;
            if (!allocate) songtest::attachStorage(song);
            const Outcome outcome = loadFile(song, folder, c.image.build(), allocate);
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(outcome.error, ErrorCode::Corrupt);
            // With own storage a failed load must leave an empty song. What attached buffers hold
            // after a failure is not checked.
            if (allocate) {
                EXPECT_EQ(song.patternCount, 0);
                EXPECT_EQ(song.instruments[0], nullptr);
            }
            song.releaseStorage();
        }
    }
}

// Every prefix of a good file: no crash, no read past the end, Corrupt, and with own storage an
// empty song (or, cut in the text block, the song without its text).
TEST(SongReader, TruncatedAtEveryOffset) {
    SongFileImage oldSong = versionedSong(3);
    oldSong.patterns.pop_back();
    struct Case {
        const char* what;
        Bytes file;
        size_t textBlock;  // bytes of the text block at the end
    };
    // The text block of the first case is the two-byte length word and the 23 characters of the
    // text.
    const Case cases[] = {
        {"version 8 percussive", richSong(1).build(), 25},
        {"version 3 melodic", oldSong.build(), 0},
        {"version 4 with short hi-hats", versionedSong(4, 1).build(), 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.write("CUT.QSG", c.file);
        // Cut the same file shorter and shorter.
        for (size_t cut = c.file.size(); cut-- > 0;) {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
            for (bool allocate : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.what << " cut at " << cut << (allocate ? " own" : " attached"));
                Song song;
                if (!allocate) songtest::attachStorage(song);
                ASSERT_FALSE(song.load(path.c_str(), HscMode::ByName, allocate));
                ASSERT_EQ(song.lastError(), ErrorCode::Corrupt);
                EXPECT_EQ(song.songText(), nullptr);
                if (allocate) {
                    // From this length on, all patterns are complete and just the text is damaged.
                    const bool inText = cut >= c.file.size() - c.textBlock;
                    EXPECT_EQ(song.patternCount, inText ? 3 : 0);
                }
                song.releaseStorage();
            }
        }
    }
}

TEST(SongReader, EveryAllocationFailureIsOutOfMemory) {
    struct Case {
        Bytes file;
        bool hasText;
    };
    const Case cases[] = {{richSong().build(), true}, {versionedSong(3).build(), false}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        const Bytes& file = c.file;
        int allocations = 0;
        {
            Song song;
            AllocationGate counting;
            ASSERT_TRUE(loadFile(song, folder, file).result);
            allocations = counting.count();
            song.releaseStorage();
        }
        // Makes sure that the loop below really has allocations to fail.
        ASSERT_GT(allocations, 3);
        for (int failAt = 0; failAt < allocations; ++failAt) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << failAt << " of " << allocations);
            Song song;
            // The gate is set up after the song and lasts for one round, so each round fails
            // exactly the allocation numbered failAt.
            AllocationGate gate(failAt);
            const Outcome outcome = loadFile(song, folder, file);
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(outcome.error, ErrorCode::OutOfMemory);
            // The text is the last thing allocated. If that fails, the load still reports
            // OutOfMemory, but the three patterns stay; any earlier failure empties the song.
            const bool textFailed = c.hasText && failAt == allocations - 1;
            EXPECT_EQ(song.patternCount, textFailed ? 3 : 0);
            EXPECT_EQ(song.songText(), nullptr);
            song.releaseStorage();
        }
    }
}

TEST(SongReader, FailedLoadWithOwnStorageLeavesAnEmptySong) {
    ScratchFolder folder;
    Song song;
    // The song is filled by a good load first, so the checks below also prove that nothing of the
    // earlier song survives the failed one.
    ASSERT_TRUE(loadFile(song, folder, richSong().build()).result);
    Bytes damaged = richSong().build();
    damaged.resize(600);
    EXPECT_FALSE(loadFile(song, folder, damaged).result);
    EXPECT_EQ(song.patternCount, 0);
    EXPECT_EQ(song.instruments[0], nullptr);
    EXPECT_EQ(song.orders[0], 0xFF);
    EXPECT_STREQ(song.name(), "");
}

TEST(SongReader, DamagedNewerFileIsCorruptNotNewer) {
    SongFileImage image = richSong();
    image.version = 9;
    Bytes file = image.build();
    // Taking off 100 bytes removes the 25 bytes of text and length word and cuts into the pattern
    // data. An undamaged version 9 file would give NewerVersion, so the damage has to win over the
    // version.
    file.resize(file.size() - 100);
    ScratchFolder folder;
    Song song;
    EXPECT_EQ(loadFile(song, folder, file).error, ErrorCode::Corrupt);
}

}  // namespace
