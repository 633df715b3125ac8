// exitProgram: the message and exit code of each end, the notice screen after a quit, and the
// hooks undone on every way out but the one after the usage text.

#include "tracker/shell/program_exit.h"

#include "platform/bios/boot.h"
#include "platform/pc/cpu.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"
#include "tracker/tests/tracker_harness.h"

#include <array>
#include <string>

namespace tracker {
namespace {

using quelltest::TrackerTest;

// The interrupt vectors compared before and after a run. The engine's clock, the keyboard guard
// and the user tick hook are all in place when the end comes, so one that was left behind shows up
// as a difference here.
constexpr std::array<uint8_t, 4> HookedVectors{bios::TimerVector, bios::KeyboardVector, bios::PrintScreenVector,
                                               bios::UserTimerVector};

class ExitTest : public TrackerTest {
protected:
    // The handlers in the order of HookedVectors, so two snapshots can be compared with a plain
    // ==.
    std::array<pc::InterruptHandler, 4> vectors() const {
        std::array<pc::InterruptHandler, 4> handlers;
        for (size_t i = 0; i < handlers.size(); ++i) handlers[i] = machine().vectors.get(HookedVectors[i]);
        return handlers;
    }
    // Every hook of a running tracker in place, then the end.
    pc::ScriptedEnd installAndExit(int code) {
        // The new song has already hooked the engine's clock when the lambda runs; the guard and
        // the tick hook are then added in the order quellMain uses. exitProgram does not come back
        // to the lambda, and the tests see its end as ScriptedEnd::Returned.
        return runInNewSong(SongMode::Melodic, [code] {
            guard.install();
            installUserTick();
            exitProgram(code);
        });
    }
};

TEST_F(ExitTest, FatalEndsSayWhyAndEndWithCodeOne) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {OutOfMemoryExit, "Out of memory."}, {NoFmCardExit, "FM Card not found."},
        {NameTooLongExit, "Song name too long."}, {CorruptExit, "File is corrupt."}, {NotFoundExit, "File not found."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh machine and empty output, so hooks or text from the case before
        // cannot affect it.
        rebuildMachine();
        standardOutput.clear();
        // Taken before the program runs, so this is the state that the exit has to bring back.
        const auto bios = vectors();
        EXPECT_EQ(installAndExit(c.code), pc::ScriptedEnd::Returned);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(standardOutput, std::string(c.message) + "\n");
        ASSERT_NE(fatalExitMessage(), nullptr);
        EXPECT_STREQ(fatalExitMessage(), c.message);
        EXPECT_EQ(vectors(), bios) << "every hook undone";
        EXPECT_FALSE(engine.clockInstalled);
        EXPECT_FALSE(guard.isInstalled());
        EXPECT_EQ(machine().video.rows(), 50) << "the screen mode stays for a fatal end";
    }
}

// quellMain takes this exit before it installs anything. Here the hooks are installed first,
// because only then can the test tell that exitProgram leaves them alone.
TEST_F(ExitTest, AfterTheUsageTextNothingIsRestoredAndNothingSaid) {
    EXPECT_EQ(installAndExit(UsageExit), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(standardOutput, "");
    // Null even if an earlier end in the same process was fatal, since each exit stores its own
    // message.
    EXPECT_EQ(fatalExitMessage(), nullptr);
    EXPECT_TRUE(engine.clockInstalled) << "the hooks stay as they were";
    EXPECT_TRUE(guard.isInstalled());
    EXPECT_TRUE(buffers.userTickInstalled);
}

TEST_F(ExitTest, AQuitStopsTheSongUndoesTheHooksAndShowsTheNotice) {
    const auto bios = vectors();
    EXPECT_EQ(runInNewSong(SongMode::Melodic,
                           [] {
                               guard.install();
                               installUserTick();
                               // One pattern in the first order gives the engine something to
                               // play, so the quit really has a song to stop.
                               headerCopy.orders[0] = 0;
                               headerCopy.patternCount = 1;
                               // The engine plays from song, so the edits to headerCopy have to be
                               // copied there first.
                               song.copyFieldsFrom(headerCopy);
                               engine.startPlaying(song, 0, true, false);
                               // Set by hand because the engine is started directly here; the
                               // check for NotPlaying below then shows that the exit reset it.
                               editor.playMode = PlayingSong;
                               exitProgram(QuitExit);
                           }),
              pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(standardOutput, "");
    EXPECT_EQ(fatalExitMessage(), nullptr);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(editor.playMode, NotPlaying);
    EXPECT_EQ(vectors(), bios);

    // The notice on the 80 x 25 screen: its frame, the pointer to the README, the cursor below.
    EXPECT_EQ(machine().video.rows(), 25);
    // The corners and edges of the single-line frame in the PC's character set, at the outermost
    // cells of rows 1 to 20.
    EXPECT_EQ(characterAt(1, 1), 0xDA);
    EXPECT_EQ(characterAt(80, 1), 0xBF);
    EXPECT_EQ(characterAt(1, 20), 0xC0);
    EXPECT_EQ(characterAt(80, 20), 0xD9);
    EXPECT_EQ(characterAt(40, 20), 0xC4);
    EXPECT_EQ(characterAt(1, 10), 0xB3);
    EXPECT_EQ(attributeAt(80, 20), 0x0F);
    // Three texts in two colours read as one sentence: "Read " fills columns 30 to 34, "the README
    // " 35 to 45, and the rest ends at column 72.
    EXPECT_EQ(text(10, 30, 72), "Read the README for additional information.");
    EXPECT_EQ(attributeAt(30, 10), 0x01);
    EXPECT_EQ(attributeAt(35, 10), 0x09);
    EXPECT_EQ(attributeAt(46, 10), 0x01);
    EXPECT_EQ(attributeAt(2, 2), 0x02);
    EXPECT_EQ(attributeAt(2, 3), 0x0A);
    EXPECT_NE(text(3).find("freely"), std::string::npos) << text(3);
    EXPECT_EQ(attributeAt(2, 13), 0x07);
    EXPECT_EQ(attributeAt(2, 14), 0x0F);
    EXPECT_EQ(attributeAt(2, 19), 0x0D);
    // The video state counts from 0, so moveCursor(1, 22) appears as column 0 and row 21.
    EXPECT_EQ(machine().video.cursorColumn, 0);
    EXPECT_EQ(machine().video.cursorRow, 21);
}

}  // namespace
}  // namespace tracker
