// End to end: the real quiro in a tmux session on a small song, its screen as the terminal shows
// it, keys pressed through tmux, and its exit code. Skipped without tmux or the program.

#include "player/tests/player_fixture.h"
#include "platform/host/terminal/tests/tmux_program.h"

#include <sstream>
#include <vector>

namespace quirotest {
namespace {

using host::terminal::testing::TmuxProgram;

const std::string Program = std::string(QUELL_BINARY_DIR) + "/bin/quiro";

class TmuxTest : public PlayerTest, public TmuxProgram {
protected:
    TmuxTest() : TmuxProgram(Program, 100, 30) {}

    void SetUp() override {
        const std::string why = missing();
        if (!why.empty()) GTEST_SKIP() << why;
    }

    // Starts quiro in the scratch folder with the environment settings given (SDL's dummy
    // device unless told otherwise).
    void start(const std::string& arguments, const std::string& environment = "SDL_AUDIODRIVER=dummy") {
        TmuxProgram::start(folder(), arguments, environment);
    }
    // The program's exit code, not the scripted run's.
    using TmuxProgram::exitCode;

    // The lines of the screen wider than the 80 columns of the DOS screen.
    std::vector<std::string> overWideLines() {
        std::vector<std::string> wide;
        std::istringstream lines(screen());
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (line.size() > 80) wide.push_back(line);
        }
        return wide;
    }
};

TEST_F(TmuxTest, PlaysShowsHelpAndQuitsWithEsc) {
    SongPlan plan;
    plan.tempo = 6;
    plan.name = "End to end";
    plan.cells = {{0, 0, 0, {note(1, 4), 0, 0}}, {0, 4, 1, {note(5, 4), 0x0C, 0x30}}};
    writeSong("a.qsg", plan);
    start("a");
    ASSERT_TRUE(waitFor("Playing A.QSG"));
    EXPECT_NE(screen().find("Songname: End to end"), std::string::npos);
    EXPECT_NE(screen().find("   Tempo: 06"), std::string::npos);
    press("h");
    ASSERT_TRUE(waitFor("Shell to DOS"));
    press("1");
    ASSERT_TRUE(waitFor("\u25A0\u25A0\u25A0\u25A0M\u25A0U\u25A0T\u25A0E"));
    press("Escape");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(waitFor("Quellarion Player version 1.25")) << "the banner stays on the normal screen";
}

TEST_F(TmuxTest, AFatalMessageStaysOnTheNormalScreen) {
    start("-R " + std::string(300, 'x') + " typo/x");
    ASSERT_TRUE(waitFor("Press any key..."));
    EXPECT_NE(screen().find("Not found: TYPO/X.QSG"), std::string::npos);
    EXPECT_NE(screen().find("No files found."), std::string::npos);
    press("Enter");
    EXPECT_EQ(exitCode(), 1);
    EXPECT_TRUE(waitFor("quiro: No files found."));
    EXPECT_NE(screen().find("quiro: Name too long, left out: xxx"), std::string::npos) << "the notices too";
    EXPECT_NE(screen().find("quiro: Not found: TYPO/X.QSG"), std::string::npos);
    EXPECT_EQ(overWideLines(), std::vector<std::string>{});
}

constexpr char NoSoundDevice[] = "SDL_AUDIODRIVER=no-such-driver";

TEST_F(TmuxTest, WithoutASoundDeviceThePlayerSaysSoWhilePlayingAndTheNoticeFitsAfterwards) {
    writeSong("a.qsg", slowSong());
    start("a", NoSoundDevice);
    ASSERT_TRUE(waitFor("Playing A.QSG"));
    EXPECT_TRUE(waitFor("NO SOUND DEVICE"));
    press("Escape");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(waitFor("quiro: No sound device: running on silently"));
    EXPECT_EQ(overWideLines(), std::vector<std::string>{});
}

TEST_F(TmuxTest, TheNoSoundNoticeFitsAfterTheUsageScreenAndAfterNoFilesFound) {
    struct Case {
        const char* arguments;
        const char* prompt;
        int exitCode;
    };
    for (const Case& c : {Case{"", "PRESS ANY KEY", 0}, Case{"-R", "Press any key...", 1}}) {
        SCOPED_TRACE(c.arguments);
        start(c.arguments, NoSoundDevice);
        ASSERT_TRUE(waitFor(c.prompt));
        press("Enter");
        EXPECT_EQ(exitCode(), c.exitCode);
        EXPECT_TRUE(waitFor("quiro: No sound device"));
        EXPECT_EQ(overWideLines(), std::vector<std::string>{});
    }
}

// The hint says what leaves the shell, and it does: a real shell takes the word as shown.
TEST_F(TmuxTest, TheShellHintNamesWhatReturnsToThePlayer) {
    writeSong("a.qsg", slowSong());
    start("a", "-u COMSPEC SHELL=/bin/sh SDL_AUDIODRIVER=dummy");
    ASSERT_TRUE(waitFor("Playing A.QSG"));
    press("s");
    ASSERT_TRUE(waitFor("Type exit to return to QUIRO..."));
    press("exit Enter");
    EXPECT_TRUE(waitFor("Playing A.QSG"));
    press("Escape");
    EXPECT_EQ(exitCode(), 0);
}

}  // namespace
}  // namespace quirotest
