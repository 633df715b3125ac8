// Loading through the dialog: the prompt, files that are missing, damaged, foreign or newer,
// HSC songs, and the song named on the command line at start-up.

#include "tracker/dialogs/tests/file_dialog_fixture.h"

#include "tracker/dialogs/file_dialogs.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/song_writer.h"

#include "engine/keyboard/key_buffer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::FileDialogTest;
using quelltest::SongPicture;
using quelltest::fillTrackerSong;
using quelltest::trackerSong;
using songtest::Bytes;
using songtest::SongFileImage;

// A melodic pattern of notes alone on track 0, one on every line, so the song goes straight on.
Bytes notesPattern(uint8_t note) {
    Bytes pattern(MelodicPatternBytes, 0);
    // Only the entry of track 0 is set on each line; the other bytes stay 0, so there are no
    // effects that could jump or break the pattern.
    for (int line = 0; line < PatternLines; ++line) pattern[entryOffset(false, line, 0)] = note;
    return pattern;
}

// A small song file of `version`, with two patterns.
Bytes songFile(uint8_t version, const char* name = "From the file") {
    SongFileImage image;
    image.version = version;
    image.name = name;
    image.tempo = 4;
    image.ciSpeed = 3;
    image.counts[0] = 2;
    image.instrumentBytes = Bytes(24, 0x21);
    // Three places in the order list for two patterns: place 2 plays pattern 0 again, and it is
    // the one the command line test starts from with -o2.
    image.orders = SongFileImage::filledOrders({0, 1, 0});
    for (uint8_t note : {uint8_t(0x34), uint8_t(0x45)}) image.patterns.push_back(songtest::packed(false, notesPattern(note)));
    return image.build();
}

// Each bad file is loaded over an edited song. The load must fail with its message and leave the
// song, its file name and its unsaved state alone.
TEST_F(FileDialogTest, AFileThatCannotBeReadLeavesTheSongAsItWas) {
    // A directory with a song's name counts as not found, not as a damaged file.
    std::filesystem::create_directory(path("DIR.QSG"));
    Bytes cut = songFile(8);
    cut.resize(cut.size() / 2);
    Bytes foreign(400, 0x42);
    writeBytes("CUT.QSG", cut);
    writeBytes("FOREIGN.QSG", foreign);
    writeBytes("EMPTY.QSG", {});
    Bytes header = songFile(8);
    header.resize(96);
    writeBytes("HEADER.QSG", header);
    std::filesystem::create_symlink("/dev/null", path("NULL.QSG"));
    // Reading this device would never reach an end, so it has to be refused before its contents
    // are read.
    std::filesystem::create_symlink("/dev/zero", path("ZERO.QSG"));
    struct Case {
        const char* name;
        const char* message;
        // Where the message starts on row 10.
        int column;
    };
    const Case cases[] = {
        {"MISSING", "File not found.", 31},
        {"DIR", "File not found.", 31},
        {"CUT", "This file is no Quellarion File.", 25},
        {"FOREIGN", "This file is no Quellarion File.", 25},
        {"EMPTY", "This file is no Quellarion File.", 25},
        {"HEADER", "This file is no Quellarion File.", 25},
        {"NULL", "This file is no Quellarion File.", 25},  // devices, never read
        {"ZERO", "This file is no Quellarion File.", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildMachine();
        SongPicture edited;
        // Starts as true so that only the dialog's own answer can make it false.
        bool loaded = true;
        std::string message;
        // Comparing 15 characters is enough to know the message: "File not found." has just 15,
        // the longer one is cut to them. The whole text is then read before Space closes the
        // message at 200 ms.
        whenFirst([&] { return text(10, c.column, c.column + 14) == std::string(c.message).substr(0, 15); },
                  [&] { message = text(10, c.column, c.column + int(std::strlen(c.message)) - 1); });
        typeAt(200, PcKey::Space);  // the message's key
        runInNewSong(SongMode::Percussive, [&] {
            fillTrackerSong(3);
            std::snprintf(editor.songFileName, SongFileNameSize, "EDITED.QSG");
            // Taken after the filling and just before the load, so any later difference comes from
            // the load.
            edited = trackerSong();
            loaded = loadSongDialog(c.name);
        });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(trackerSong(), edited) << "the edits are kept";
        // fillTrackerSong marked the song as changed, and a failed load must not clear that mark.
        EXPECT_EQ(editor.songSaved, 0);
        EXPECT_STREQ(editor.songFileName, "EDITED.QSG");
    }
}

TEST_F(FileDialogTest, NoMemoryForTheFileLeavesTheSongAsItWas) {
    writeBytes("TUNE.QSG", songFile(8));
    typeAt(200, PcKey::Space);
    std::string message;
    whenFirst([this] { return text(10, 25, 28) == "This"; }, [&] { message = text(10, 25, 56); });
    SongPicture edited;
    bool loaded = true;
    runInNewSong(SongMode::Melodic, [&] {
        fillTrackerSong(2);
        edited = trackerSong();
        // The gate comes after the picture, which needs memory itself, and ends with this block,
        // so the comparison below can allocate again.
        songtest::AllocationGate gate(1);  // the second block of the song read aside
        loaded = loadSongDialog("TUNE");
    });
    EXPECT_FALSE(loaded);
    // Running out of memory is reported with the same message as a damaged file.
    EXPECT_EQ(message, "This file is no Quellarion File.");
    EXPECT_EQ(trackerSong(), edited);
}

TEST_F(FileDialogTest, ANewerFileIsUsedAfterAWarning) {
    writeBytes("NEWER.QSG", songFile(9, "From the future"));
    std::vector<std::string> warning;
    whenFirst([this] { return text(10, 14, 21) == "WARNING:"; },
              [&] {
                  for (int row = 10; row <= 14; ++row) warning.push_back(text(row, 14, 66));
              });
    typeAt(100, PcKey::Enter);
    // Enter answers the warning, and this second key waits behind it. If it were not drained, the
    // editor would take it as input after the load.
    typeAt(100, PcKey::X);  // drained after the warning
    bool loaded = false;
    bool keysLeft = true;
    runInNewSong(SongMode::Melodic, [&] {
        loaded = loadSongDialog("NEWER.QSG");
        keysLeft = KeyBuffer::hasKey() != 0;
    });
    EXPECT_TRUE(loaded);
    // text returns the full width of columns 14 to 66, so each line is filled with spaces to 53
    // characters.
    const std::vector<std::string> expected = {
        "WARNING: This song file is newer than this version   ",
        "of Quellarion. Therefore it is recommended that you  ",
        "get a new Quellarion version, because this version   ",
        "might not be able to handle the song correctly.      ",
        "Press any key...                                     ",
    };
    EXPECT_EQ(warning, expected);
    EXPECT_STREQ(headerCopy.name, "From the future");
    EXPECT_EQ(headerCopy.patternCount, 2);
    EXPECT_EQ(headerCopy.version, 9);
    EXPECT_EQ(text(47, 25, 39), "From the future") << "the screen drawn anew";
    EXPECT_FALSE(keysLeft);
}

// The first load is given its name and asks nothing. The keys then answer three prompts in turn:
// Enter takes the offered name, Esc cancels, and an emptied field loads nothing.
TEST_F(FileDialogTest, ThePromptOffersTheFileNameAndSaysWhenChangesAreNotSaved) {
    writeBytes("TUNE.QSG", songFile(8));
    typeAt(50, PcKey::Enter);  // the name offered: the file loaded before
    typeAt(100, PcKey::Escape);
    // One Delete for each of the 8 characters of "TUNE.QSG".
    for (int i = 0; i < 8; ++i) typeAt(150 + 5 * i, PcKey::Delete);
    typeAt(200, PcKey::Enter);  // an empty name
    std::string prompt, notSaved, field;
    uint8_t fieldAttribute = 0;
    whenFirst([this] { return text(21, 30, 52) == "Enter filename to load:"; },
              [&] {
                  prompt = text(21, 30, 52);
                  notSaved = text(24, 30, 53);
                  field = text(23, 25, 55);
                  fieldAttribute = attributeAt(25, 23);
              });
    std::vector<bool> results;
    SongPicture loaded;
    runInNewSong(SongMode::Melodic, [&] {
        results.push_back(loadSongDialog("TUNE.QSG"));
        loaded = trackerSong();
        // Marks the song as changed, so that the prompt has its notice to show and the load has a
        // mark to set back to 1.
        editor.songSaved = 0;
        results.push_back(loadSongDialog(""));
        EXPECT_EQ(trackerSong(), loaded);
        EXPECT_EQ(editor.songSaved, 1);
        // The file has tempo 4, so a 30 that is still there after the next two prompts shows that
        // neither of them loaded it.
        headerCopy.tempo = 30;
        editor.songSaved = 0;
        results.push_back(loadSongDialog(""));
        results.push_back(loadSongDialog(""));
        EXPECT_EQ(headerCopy.tempo, 30) << "nothing loaded";
    });
    EXPECT_EQ(results, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(prompt, "Enter filename to load:");
    EXPECT_EQ(notSaved, "(Last changes not saved)");
    EXPECT_EQ(field, "TUNE.QSG                       ");
    EXPECT_EQ(fieldAttribute, 0x0A);
}

// Imports an HSC song, saves it as a song file and loads that again; both pictures must agree. The
// import is then compared with the engine's own reading of the same HSC file.
TEST_F(FileDialogTest, HscSongsAreImportedAndKeepThroughASave) {
    const std::filesystem::path shared = std::filesystem::path(QUELL_SHARED_DIR) / "hsc" / "dge-techno.hsc";
    if (!std::filesystem::exists(shared)) GTEST_SKIP() << "no shared HSC songs";
    std::filesystem::copy_file(shared, path("techno.hsc"));
    typeTextAt(20, "techno.hsc");
    typeAt(30, PcKey::Enter);
    // Answers the prompt of saveSongDialog; the load before it has used up the keys up to 30 ms.
    typeTextAt(60, "techno");
    typeAt(70, PcKey::Enter);
    SongPicture imported;
    // Starts in the other mode, so the Melodic checked below must come from the import.
    runInNewSong(SongMode::Percussive, [&] {
        ASSERT_TRUE(loadSongDialog(""));
        EXPECT_STREQ(editor.songFileName, "TECHNO.HSC");
        imported = trackerSong();
        saveSongDialog();
        // Clears the song, so that what the next load shows can only come from the saved file.
        newSong(true);
        ASSERT_TRUE(loadSongDialog("TECHNO.QSG"));
        EXPECT_EQ(trackerSong(), imported);
    });
    EXPECT_EQ(imported.fields.songMode, SongMode::Melodic);
    EXPECT_EQ(imported.fields.instrumentCounts[0], 128);
    EXPECT_EQ(imported.fields.useTrackInstruments, 1);
    EXPECT_EQ(imported.fields.slideEveryTick, 1) << "the tracker's portamento steps on every tick";
    EXPECT_EQ(imported.fields.trackInstruments[8], 8);

    // The blocks hold what the importer reads.
    Song read(EngineLink::Unlinked);
    read.load(path("techno.hsc").c_str(), HscMode::Always, true);
    ASSERT_EQ(read.lastError(), ErrorCode::None);
    // The loop below indexes the imported patterns by the engine's count, so the two counts must
    // agree first.
    ASSERT_EQ(imported.patterns.size(), size_t(read.patternCount));
    ASSERT_GT(read.patternCount, 0);
    for (int p = 0; p < read.patternCount; ++p) {
        Bytes unpacked(MelodicPatternBytes);
        read.unpackPattern(p, unpacked.data());
        EXPECT_EQ(imported.patterns[size_t(p)], unpacked) << "pattern " << p;
    }
}

TEST_F(FileDialogTest, TheCommandLinesSongLoadsAndWithPPlaysFromItsOrder) {
    writeBytes("TUNE.QSG", songFile(8));
    bool playing = false;
    int order = -1;
    // Looks while quell is still running, 100 ms before the end.
    checkAt(300, [&] {
        playing = engine.isPlaying();
        order = engine.getOrder();
    });
    endAt(400);
    runQuell({"-f", "tune", "-p", "-o2"});
    EXPECT_STREQ(editor.songFileName, "TUNE.QSG");
    EXPECT_EQ(text(47, 25, 37), "From the file");
    EXPECT_TRUE(playing);
    EXPECT_EQ(order, 2);
}

// The message must come first: Space closes it at 100 ms, and the song type prompt has to appear
// before the end at 300. With no song loaded, -p plays nothing.
TEST_F(FileDialogTest, ACommandLineSongThatIsMissingIsSaidBeforeTheSongTypePrompt) {
    std::string message;
    whenFirst([this] { return text(10, 31, 45) == "File not found."; }, [&] { message = text(10, 31, 45); });
    typeAt(100, PcKey::Space);
    bool prompted = false;
    whenFirst([this] { return text(22, 33, 49) == "Select song type:"; }, [&] { prompted = true; });
    endAt(300);
    runQuell({"-f", "-p", "nothere"});
    EXPECT_EQ(message, "File not found.");
    EXPECT_TRUE(prompted);
    EXPECT_FALSE(engine.isPlaying());
}

TEST_F(FileDialogTest, NamesFromTheParentAndNamesTooLongForTheStorage) {
    writeBytes("TUNE.QSG", songFile(8));
    std::filesystem::create_directory(path("sub"));
    // The current directory belongs to the whole process, so it is put back before the checks.
    const std::string start = std::filesystem::current_path().string();
    std::filesystem::current_path(path("sub"));
    typeAt(100, PcKey::Space);  // the message's key
    std::string message;
    whenFirst([this] { return text(10, 31, 47) == "Invalid filename."; }, [&] { message = text(10, 31, 47); });
    std::vector<bool> results;
    runInNewSong(SongMode::Melodic, [&] {
        // A DOS path with a backslash: from sub it leads to the file one directory up, and the
        // stored name keeps the path and gains the extension.
        results.push_back(loadSongDialog("..\\TUNE"));
        EXPECT_STREQ(editor.songFileName, "..\\TUNE.QSG");
        // 40 characters, one more than the name storage holds: refused, never cut.
        results.push_back(loadSongDialog((std::string("..\\TUNE.QSG") + std::string(29, ' ')).c_str()));
    });
    std::filesystem::current_path(start);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(message, "Invalid filename.");
    EXPECT_STREQ(editor.songFileName, "..\\TUNE.QSG");
}

// The four keys through the main loop: F10 saves, Alt+N names, F9 loads, Alt+H changes the
// directory.
TEST_F(FileDialogTest, TheKeysOfTheFileDialogsInTheMainLoop) {
    std::filesystem::create_directory(path("sub"));
    typeAt(20, PcKey::Enter);  // melodic
    typeTextAt(40, "q");       // C-5 on line 0
    typeAt(60, PcKey::F10);
    typeTextAt(80, "one");
    typeAt(90, PcKey::Enter);
    // Names the song after it was saved, so the file has no name and loading it must take this one
    // away.
    typeAt(120, PcKey::N, {.alt = true});
    typeTextAt(140, "Named");
    typeAt(150, PcKey::Enter);
    typeAt(180, PcKey::F9);
    typeAt(200, PcKey::Enter);  // ONE.QSG again, without the name
    typeAt(240, PcKey::H, {.alt = true});
    // Empties the directory field. The deletes are 5 ms apart, from 260 to 455 ms, because the key
    // buffer holds only 15 keys; the new directory follows at 500.
    for (int i = 0; i < 40; ++i) typeAt(260 + 5 * i, PcKey::Delete);
    typeTextAt(500, "sub");
    typeAt(520, PcKey::Enter);
    endAt(700);
    const std::string start = std::filesystem::current_path().string();
    runQuell({"-f"});
    EXPECT_EQ(std::filesystem::current_path().string(), start + "/sub");
    // Put back before the remaining checks, as the dialog really changed the directory of the
    // process.
    std::filesystem::current_path(start);
    EXPECT_STREQ(editor.songFileName, "ONE.QSG");
    EXPECT_STREQ(headerCopy.name, "") << "the name given after the save is gone with the load";
    // The C-5 typed with q, as the load from ONE.QSG brought it back; the same byte is looked for
    // in the file below.
    EXPECT_EQ(patternBlock(0)[0], 0x15);
    EXPECT_EQ(text(11, 5, 7), "C-5");

    // Reads the saved file with the engine's own loader, apart from the tracker's song.
    Song read(EngineLink::Unlinked);
    ASSERT_TRUE(read.load(path("ONE.QSG").c_str(), HscMode::ByName, true));
    EXPECT_EQ(read.patterns[0].data[0], 0x15);
}

}  // namespace
}  // namespace tracker
