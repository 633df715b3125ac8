// The DOS shell: the hint and the 80 x 25 screen while the interpreter runs, the keyboard guard
// opened for it, the music playing on, and the 80 x 50 screen with the box back afterwards.

#include "tracker/dialogs/dialogs.h"

#include "platform/dos/environment.h"
#include "platform/dos/tests/temporary_directory.h"
#include "platform/pc/cpu.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/play/play_control.h"
#include "tracker/play/tests/play_fixture.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace tracker {
namespace {

using playtest::Ms;
using playtest::PlayTest;

// COMSPEC names the interpreter and belongs to the whole process, so the constructor notes its
// value and the destructor puts it back.
class DosShellTest : public PlayTest {
protected:
    DosShellTest() {
        const char* previous = std::getenv("COMSPEC");
        // Copied to a string, because a later setenv may invalidate the pointer that getenv
        // returned. The optional stays empty if the variable was not set, and the destructor then
        // removes it.
        if (previous) previousComspec_ = previous;
        clock().setTimeLimit(pc::ticksFromMilliseconds(3'600'000));
    }
    ~DosShellTest() override {
        // The hook holds references to local variables of the test, which are gone by now, so it
        // must not outlive the test.
        dos::setInterpreterHook({});
        if (previousComspec_)
            ::setenv("COMSPEC", previousComspec_->c_str(), 1);
        else
            ::unsetenv("COMSPEC");
    }
    // An interpreter that notes its arguments and takes a little while.
    std::string useRecordingInterpreter() {
        const std::string script = folder_.hostPath("shell.sh");
        // Each run adds one line with its arguments in brackets, so a start without arguments
        // gives "[]". The 0.2 seconds give the song time to move on.
        folder_.writeFile("shell.sh", "#!/bin/sh\necho \"[$*]\" >> " + folder_.hostPath("calls.txt") +
                                          "\nsleep 0.2\n");
        // The script is started as a program, which needs the permission to execute.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("COMSPEC", script.c_str(), 1);
        return script;
    }
    std::string calls() const {
        // If the interpreter did not run there is no file, and the result is an empty string.
        std::ifstream file(folder_.hostPath("calls.txt"));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // A song playing in its box, the guard installed as at start-up, then Alt+S's command.
    void shellWhilePlaying() {
        runInNewSong(SongMode::Melodic, [] {
            buildSong({SongMode::Melodic, {0, 0}, 0, 4});
            guard.install();
            // Ctrl+Break is blocked first, so that the hook can see the block lifted while the
            // shell runs.
            guard.block(CtrlBreak);
            installUserTick();
            drawFullScreen();
            engine.startPlaying(song, 0, true, false);
            showPlayBox(PlayingSong);
            // Lets the song play for 100 ms before the shell, and again after it, so that the
            // checks see a box in use.
            pc::waitPoint(pc::WaitReason::Sleep, 100 * Ms);
            dosShell();
            pc::waitPoint(pc::WaitReason::Sleep, 100 * Ms);
            guard.remove();
        });
    }

private:
    dos::testing::TemporaryDirectory folder_{"quell-shell"};
    std::optional<std::string> previousComspec_;
};

TEST_F(DosShellTest, TheInterpreterRunsOnTheDosScreenWhileTheMusicPlaysOn) {
    useRecordingInterpreter();
    bool sawShell = false;
    int lineAtStart = -1, orderAtStart = -1;
    // Called with true before the interpreter runs and with false after it has ended, so the first
    // call notes the position and the second compares with it.
    dos::setInterpreterHook([&](bool starting) {
        if (!starting) {
            EXPECT_TRUE(engine.isPlaying());
            // Either number may differ: the line alone could come round to the same value in
            // another order.
            EXPECT_TRUE(engine.getLine() != lineAtStart || engine.getOrder() != orderAtStart)
                << "the song went on meanwhile";
            return;
        }
        // Without this flag the test would pass if the hook were not called at all, as the checks
        // inside it would be skipped.
        sawShell = true;
        lineAtStart = engine.getLine();
        orderAtStart = engine.getOrder();
        EXPECT_EQ(machine().video.rows(), 25);
        // The hint has 50 characters, so column 51 is read as well to show a blank after it.
        EXPECT_EQ(text(1, 1, 51), "Type exit and press ENTER to return to Quellarion. ");
        EXPECT_EQ(attributeAt(1, 1), 0x0F);
        EXPECT_EQ(machine().video.cursorRow, 2);
        // The cursor counts from 0 while text counts from 1, so column 0 is the left edge.
        EXPECT_EQ(machine().video.cursorColumn, 0);
        EXPECT_EQ(editor.playMode, NotPlaying) << "the box hidden";
        EXPECT_EQ(guard.keyFlags[CtrlBreak] & KeyGuard::Blocked, 0) << "Ctrl+Break reaches the shell";
        EXPECT_TRUE(engine.isPlaying());
    });
    shellWhilePlaying();
    EXPECT_TRUE(sawShell);
    // Exactly one line means that the interpreter ran once, and the empty brackets mean that it
    // got no arguments.
    EXPECT_EQ(calls(), "[]\n") << "interactive: no command";
    EXPECT_NE(standardOutput.find("Type exit and press ENTER to return to Quellarion.\n"), std::string::npos)
        << "the hint on the terminal's normal screen";

    // Back: the main screen in 80 x 50 with the box as it was.
    EXPECT_EQ(machine().video.rows(), 50);
    EXPECT_EQ(text(1), std::string(TitleLine));
    EXPECT_EQ(text(50, 3, 77), MainStatusLine);
    EXPECT_EQ(editor.playMode, PlayingSong);
    // The upper left corner of the play box's double frame, which shows that the box itself is
    // back and not just its mode.
    EXPECT_EQ(characterAt(60, 28), 0xC9);
    EXPECT_EQ(boxText(29), "Playing song...    ");
    EXPECT_EQ(boxText(35), "Current CI speed: 4");
    EXPECT_TRUE(engine.isPlaying());
}

// The path names no file, so the start fails. The screen and the play box must still come back
// just as after a real shell.
TEST_F(DosShellTest, AnInterpreterThatCannotStartIsPassedOverInSilence) {
    ::setenv("COMSPEC", "/nonexistent/interpreter", 1);
    shellWhilePlaying();
    EXPECT_EQ(machine().video.rows(), 50);
    EXPECT_EQ(text(1), std::string(TitleLine));
    EXPECT_EQ(editor.playMode, PlayingSong);
    EXPECT_EQ(boxText(29), "Playing song...    ");
}

}  // namespace
}  // namespace tracker
