// Saving and loading through the dialogs: round trips in both song modes, the question before
// a file is written over, the song playing on through a save, and saves that fail (a full disk,
// a directory that refuses new files) without touching the old file.

#include "tracker/dialogs/tests/file_dialog_fixture.h"

#include "platform/dos/tests/temporary_directory.h"
#include "tracker/dialogs/file_dialogs.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/song_writer.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::FileDialogTest;
using quelltest::SongPicture;
using quelltest::fillTrackerSong;
using quelltest::trackerSong;
using songtest::Bytes;

// The mode is the parameter because it decides the bytes per pattern line and whether the engine
// runs in percussion mode, so each mode has its own layout to bring back.
class RoundTrip : public FileDialogTest, public ::testing::WithParamInterface<SongMode> {};

// Keys are scripted before the run, each with its time, and the dialogs opened inside runInNewSong
// take them in that order. The load needs no keys, as its file name is passed in.
TEST_P(RoundTrip, EverySettingPatternInstrumentOrderAndNameComesBack) {
    typeTextAt(20, "tune");
    typeAt(30, PcKey::Enter);
    SongPicture saved;
    runInNewSong(GetParam(), [&] {
        fillTrackerSong(7);
        saved = trackerSong();
        saveSongDialog();
        // Saving packs the blocks of the song in memory, so the dialog has to undo that before the
        // user edits on.
        EXPECT_EQ(trackerSong(), saved) << "the blocks unpacked again, each at its full length";
        EXPECT_EQ(editor.songSaved, 1);
        EXPECT_EQ(editor.instrumentsSaved, 1);
        // The typed "tune" comes back in capitals and with the extension added; the load below
        // needs this full name.
        EXPECT_STREQ(editor.songFileName, "TUNE.QSG");

        // Another song in memory, then the file again.
        newSong(true);
        // A song filled differently from the first, so that a load that left memory as it was
        // could not pass the comparison.
        fillTrackerSong(2, 9);
        ASSERT_TRUE(loadSongDialog("TUNE.QSG"));
        EXPECT_EQ(trackerSong(), saved);
        EXPECT_STREQ(editor.songFileName, "TUNE.QSG");
        EXPECT_EQ(editor.songSaved, 1);
        EXPECT_EQ(editor.lineBytes, lineBytes(isPercussive(GetParam())));
        EXPECT_EQ(engine.percussionMode, isPercussive(GetParam()));
        SongFields inSong;
        song.copyFieldsTo(inSong);
        EXPECT_EQ(std::memcmp(&inSong, &headerCopy, sizeof inSong), 0) << "the Song holds the working copy";
    });
    // One entry exactly: the name used while writing must not stay behind next to the finished
    // file.
    EXPECT_EQ(entries(), std::vector<std::string>{"TUNE.QSG"});
    // Two empty pictures would also compare equal; this makes sure that there were patterns to
    // lose.
    ASSERT_GT(saved.patterns.size(), 0u);

    // The file is what the writer makes of the song it holds.
    Song read(EngineLink::Unlinked);
    // An unlinked Song of its own reads the file, so the comparison does not lean on the tracker's
    // global song. Saving it again must give the same bytes.
    ASSERT_TRUE(read.load(path("TUNE.QSG").c_str(), HscMode::ByName, true));
    ASSERT_EQ(saveSong(path("COPY.QSG").c_str(), read), SaveResult::Saved);
    EXPECT_EQ(readBytes("TUNE.QSG"), readBytes("COPY.QSG"));
}

INSTANTIATE_TEST_SUITE_P(SongModes, RoundTrip, ::testing::Values(SongMode::Melodic, SongMode::Percussive));

// Two dialogs share this script. The keys at 20 to 50 serve the first: name, Enter, an ignored
// "x", and "n" to decline. Those at 100 and 120 serve the second: Enter on the offered name, then
// "Y". Both letter cases are covered, a small "n" and a capital "Y".
TEST_F(FileDialogTest, AnExistingFileIsWrittenOverOnlyAfterY) {
    const Bytes old = {1, 2, 3};
    writeBytes("OLD.QSG", old);
    typeTextAt(20, "old");
    typeAt(30, PcKey::Enter);
    typeTextAt(40, "x");  // not an answer
    typeTextAt(50, "n");
    typeAt(100, PcKey::Enter);  // the name offered is the one typed before
    typeTextAt(120, "Y");
    bool asked = false;
    // text() takes the row first and then the first and last column, both included: 26 to 55 are
    // the 30 characters of the question. attributeAt() takes the column first.
    whenFirst([this] { return text(13, 26, 55) == "Overwrite existing file (Y/N)?"; },
              [&] { asked = attributeAt(26, 13) == 0x7A; });
    SongPicture saved;
    runInNewSong(SongMode::Melodic, [&] {
        fillTrackerSong(3);
        saved = trackerSong();
        saveSongDialog();
        EXPECT_EQ(readBytes("OLD.QSG"), old);
        // Declining keeps the typed name, which is why a bare Enter is enough in the second
        // dialog.
        EXPECT_STREQ(editor.songFileName, "OLD.QSG");
        EXPECT_EQ(editor.songSaved, 0);
        saveSongDialog();
        EXPECT_EQ(editor.songSaved, 1);
        newSong(true);
        ASSERT_TRUE(loadSongDialog("OLD.QSG"));
        EXPECT_EQ(trackerSong(), saved);
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(entries(), std::vector<std::string>{"OLD.QSG"});
}

// Escape must drop the typed "abc" as well. If it were kept, the Enter of the second dialog would
// save under that name.
TEST_F(FileDialogTest, EscOrAnEmptyNameSavesNothing) {
    typeTextAt(20, "abc");
    typeAt(30, PcKey::Escape);
    typeAt(40, PcKey::Enter);  // on the empty name of a new song
    runInNewSong(SongMode::Melodic, [&] {
        fillTrackerSong(1);
        saveSongDialog();
        EXPECT_STREQ(editor.songFileName, "");
        saveSongDialog();
        EXPECT_EQ(editor.songSaved, 0);
    });
    EXPECT_TRUE(entries().empty());
}

TEST_F(FileDialogTest, TheSongPlaysOnThroughASave) {
    typeTextAt(20, "live");
    typeAt(30, PcKey::Enter);
    // Ends waitForKey() below. It comes long after the save, to give the song time to move on by
    // several lines.
    typeAt(1500, PcKey::Space);
    // Pausing is not stopping: while the file is written the engine does not run, yet still counts
    // as playing, so the song can go on from its place.
    bool pausedWhileWritten = false;
    // A single entry under another name marks the middle of a save: the data goes to a new file
    // first, and LIVE.QSG appears later.
    whenFirst([this] { return entries().size() == 1 && entries()[0] != "LIVE.QSG"; },
              [&] { pausedWhileWritten = !engine.running && engine.isPlaying(); });
    runInNewSong(SongMode::Melodic, [&] {
        fillTrackerSong(4);
        // Notes only, so that the song goes straight on from line to line.
        for (int p = 0; p < 4; ++p)
            for (size_t at = 0; at < MelodicPatternBytes; at += 3) patternBlock(p)[at + 1] = patternBlock(p)[at + 2] = 0;
        headerCopy.tempo = 1;
        playSong(0);
        saveSongDialog();
        EXPECT_TRUE(engine.isPlaying());
        EXPECT_TRUE(engine.running);
        EXPECT_EQ(engine.getMasterVolume(), 64);
        const int before = engine.getOrder() * 64 + engine.getLine();
        waitForKey();
        EXPECT_GT(engine.getOrder() * 64 + engine.getLine(), before + 4) << "the song went on";
        EXPECT_EQ(editor.songSaved, 1);
    });
    EXPECT_TRUE(pausedWhileWritten);
}

TEST_F(FileDialogTest, AFullDiskShowsAMessageAndKeepsTheOldFile) {
    const Bytes old = {9, 8, 7, 6};
    writeBytes("FULL.QSG", old);
    typeTextAt(20, "full");
    typeAt(30, PcKey::Enter);
    typeTextAt(40, "y");
    typeAt(100, PcKey::Enter);  // the message's key
    std::string message;
    // The message is copied while it shows, since the key at 100 dismisses it. The copy takes
    // columns 24 to 57, 34 characters, so the padding around both lines is checked as well.
    whenFirst([this] { return text(10, 25, 50) == "Disk full: song not saved."; },
              [&] { message = text(10, 24, 57) + "|" + text(11, 24, 57); });
    SongPicture before;
    bool limited = false;
    runInNewSong(SongMode::Percussive, [&] {
        fillTrackerSong(6);
        before = trackerSong();
        // Stands in for the full disk. It is a local of the lambda, so the limit is gone before
        // the checks below read the files.
        dos::testing::FileSizeLimit limit(500);
        limited = limit.active();
        saveSongDialog();
    });
    // Without the limit the save would succeed, and the checks below would fail for a misleading
    // reason.
    ASSERT_TRUE(limited);
    EXPECT_EQ(message, " Disk full: song not saved.       | Press any key...                 ");
    EXPECT_EQ(readBytes("FULL.QSG"), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"FULL.QSG"}) << "the new file is gone";
    EXPECT_EQ(editor.songSaved, 0);
    EXPECT_EQ(editor.instrumentsSaved, 0);
    // A failed save must unpack the blocks again too, just as a successful one does.
    EXPECT_EQ(trackerSong(), before);
}

TEST_F(FileDialogTest, ADirectoryRemovedDuringASaveIsAWriteError) {
    std::filesystem::create_directory(path("gone"));
    typeSlowlyAt(20, "gone\\song");
    typeAt(100, PcKey::Enter);
    typeAt(300, PcKey::Space);  // the message's key
    // Fires once the save has created its file in the directory, thus after the name was accepted
    // and before the save is complete. exists() is asked first so that a removed directory is not
    // listed.
    whenFirst([this] { return std::filesystem::exists(path("gone")) && !entries("gone").empty(); },
              [this] { std::filesystem::remove_all(path("gone")); });
    std::string message;
    whenFirst([this] { return text(10, 25, 52) == "Write error: song not saved."; },
              [&] { message = text(10, 25, 52); });
    runInNewSong(SongMode::Melodic, [&] {
        fillTrackerSong(2);
        saveSongDialog();
    });
    EXPECT_EQ(message, "Write error: song not saved.");
    EXPECT_EQ(editor.songSaved, 0);
    EXPECT_TRUE(entries().empty());
}

// The file accesses of this thread checked as an ordinary user's: permission bits do not bind
// root, so root takes the file system identity of "nobody" meanwhile.
class OrdinaryUserFiles {
public:
    // Linux takes away the capability to override permission bits when the file system user ID
    // leaves 0. The effective user ID stays root's, so the destructor may change back.
    OrdinaryUserFiles() {
        if (::geteuid() != 0) return;
        ::setfsgid(Nobody);
        ::setfsuid(Nobody);
        changed_ = true;
    }
    ~OrdinaryUserFiles() {
        // An ordinary user's identity was not touched, and there is nothing to restore.
        if (!changed_) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    // A copy's destructor would give root's identity back while the first object still needs it
    // withheld.
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;
private:
    static constexpr uid_t Nobody = 65534;
    bool changed_ = false;
};

TEST_F(FileDialogTest, ADirectoryThatRefusesNewFilesShowsAMessageAndKeepsTheOldFile) {
    std::filesystem::create_directory(path("locked"));
    const Bytes old = {5, 5, 5};
    writeBytes("locked/song.qsg", old);
    ::chmod(folder().c_str(), 0755);
    ::chmod(path("locked").c_str(), 0555);
    // `exists` tells whether the overwrite question comes up and needs its "y": replacing a file
    // and creating one must both be refused.
    struct Case {
        const char* typed;
        bool exists;
    };
    for (const Case& c : {Case{"locked\\song", true}, Case{"locked\\new", false}}) {
        SCOPED_TRACE(c.typed);
        // Each case scripts its keys from time 20 again, so it needs a machine whose clock and
        // screen start afresh.
        rebuildMachine();
        typeTextAt(20, c.typed);
        typeAt(30, PcKey::Enter);
        if (c.exists) typeTextAt(40, "y");
        typeAt(100, PcKey::Escape);  // the message's key
        std::string message;
        whenFirst([this] { return text(10, 25, 54) == "Access denied: song not saved."; },
                  [&] { message = text(10, 25, 54); });
        bool refused = false;
        runInNewSong(SongMode::Melodic, [&] {
            fillTrackerSong(2);
            // Lives until the lambda ends, so just the save and the probe run with reduced rights;
            // the checks afterwards read the files as the original user.
            OrdinaryUserFiles user;
            // Probes whether the 0555 mode really binds. AT_EACCESS matters: the plain check goes
            // by the real user ID, which for root is still 0 here.
            refused = ::faccessat(AT_FDCWD, path("locked").c_str(), W_OK, AT_EACCESS) != 0;
            saveSongDialog();
        });
        if (!refused) GTEST_SKIP() << "permission bits do not bind this process";
        EXPECT_EQ(message, "Access denied: song not saved.");
        EXPECT_EQ(readBytes("locked/song.qsg"), old);
        EXPECT_EQ(entries("locked"), std::vector<std::string>{"song.qsg"});
        EXPECT_EQ(editor.songSaved, 0);
    }
    ::chmod(path("locked").c_str(), 0755);
}

TEST_F(FileDialogTest, ANameThatCannotBeCreatedIsAnInvalidFilename) {
    // Two ways to a path that cannot be created: a directory that does not exist, and a drive
    // letter.
    for (const char* typed : {"nodir\\song", "d:song"}) {
        SCOPED_TRACE(typed);
        rebuildMachine();
        typeTextAt(20, typed);
        typeAt(30, PcKey::Enter);
        runInNewSong(SongMode::Melodic, [&] {
            fillTrackerSong(1);
            saveSongDialog();
        });
        // No key is scripted to dismiss the message, so it can still be read from the screen after
        // the run.
        EXPECT_EQ(text(10, 31, 47), "Invalid filename.");
        EXPECT_EQ(text(11, 31, 46), "Press any key...");
        EXPECT_EQ(editor.songSaved, 0);
    }
    EXPECT_TRUE(entries().empty());
}

// A name typed as a host path: from the home directory, or from the host's root.
TEST_F(FileDialogTest, HostPathsAreNamesToo) {
    std::filesystem::create_directories(path("home/music"));
    const char* previousHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is
    // later tested just for null, to tell an unset HOME from an empty one.
    const std::string keptHome = previousHome ? previousHome : "";
    ::setenv("HOME", path("home").c_str(), 1);
    const std::string absolute = path("abs");
    ASSERT_LE(absolute.size(), 30u) << "the prompt takes 30 characters";
    typeTextAt(20, "~/music/tune");
    typeAt(30, PcKey::Enter);
    // The path may have up to 30 characters, more than the 15 keys the BIOS buffer holds, so it is
    // typed slowly.
    typeSlowlyAt(300, absolute);
    typeAt(500, PcKey::Enter);
    SongPicture saved;
    runInNewSong(SongMode::Percussive, [&] {
        fillTrackerSong(2);
        saved = trackerSong();
        saveSongDialog();
        // The name is kept in capitals although the directory on disk is "music": the save has to
        // find existing directories whatever their case.
        EXPECT_STREQ(editor.songFileName, "~/MUSIC/TUNE.QSG");
        // Cleared so that the second dialog does not offer the first name and the absolute path is
        // typed into an empty prompt.
        editor.songFileName[0] = 0;
        saveSongDialog();
        newSong(true);
        ASSERT_TRUE(loadSongDialog("~/MUSIC/TUNE.QSG"));
        EXPECT_EQ(trackerSong(), saved);
    });
    if (previousHome) ::setenv("HOME", keptHome.c_str(), 1);
    else ::unsetenv("HOME");

    EXPECT_EQ(entries("home/music"), std::vector<std::string>{"TUNE.QSG"});
    // Both files come from the same song, so equal bytes also show that the first save left it
    // unchanged.
    EXPECT_EQ(readBytes("home/music/TUNE.QSG"), readBytes("ABS.QSG"));
}

}  // namespace
}  // namespace tracker
