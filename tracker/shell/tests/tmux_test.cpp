// End to end: the real quell in a tmux session of 80 x 50, its screen as the terminal shows it,
// keys pressed through tmux, its exit code, and the terminal as the program leaves it. Skipped
// without tmux or the program.

#include "platform/dos/tests/temporary_directory.h"
#include "platform/host/terminal/tests/tmux_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tracker {
namespace {

using host::terminal::testing::TmuxProgram;

const std::string Program = std::string(QUELL_BINARY_DIR) + "/bin/quell";

class QuellTmuxTest : public ::testing::Test, public TmuxProgram {
protected:
    QuellTmuxTest() : TmuxProgram(Program, 80, 50) {}

    void SetUp() override {
        const std::string why = missing();
        if (!why.empty()) GTEST_SKIP() << why;
    }

    // Starts quell in the scratch folder.
    void start(const std::string& arguments) { TmuxProgram::start(folder_.path(), arguments); }

private:
    dos::testing::TemporaryDirectory folder_{"quell-tmux"};
};

TEST_F(QuellTmuxTest, ChoosesASongTypeTypesNotesAndQuits) {
    start("");
    ASSERT_TRUE(waitFor("Select song type:"));
    EXPECT_NE(screen().find("QUELL Tracker version 1.45"), std::string::npos);
    EXPECT_NE(screen().find("\u2584\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584"), std::string::npos)
        << "the logo's blocks";
    press("Right");
    press("Enter");
    ASSERT_TRUE(waitFor("BD   SD   TT   TC   HH"));
    press("q w e");
    ASSERT_TRUE(waitFor(" 02 E-5 000"));
    EXPECT_NE(screen().find(" 00 C-5 000"), std::string::npos) << screen();
    EXPECT_NE(screen().find(" 01 D-5 000"), std::string::npos);
    EXPECT_NE(screen().find("Songname:"), std::string::npos);
    press("F4");
    ASSERT_TRUE(waitFor("Do you want to quit Quellarion (Y/N)?"));
    press("y");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(modes(), "0 1 0") << "the normal screen, the cursor shown, the keypad as it was";
}

// The live display box moves while the song plays: F5 on an order list of one pattern, the box
// seen at two moments, Alt+F3 muting track 2, F8 stopping, F4 and Y.
TEST_F(QuellTmuxTest, PlaysTheSongInTheMovingBoxMutesStopsAndQuits) {
    start("");
    ASSERT_TRUE(waitFor("Select song type:"));
    press("Enter");
    ASSERT_TRUE(waitFor("Track 8"));
    press("q w e r");
    ASSERT_TRUE(waitFor(" 03 F-5 000"));
    press("F7");
    press("0 0");  // order 0 plays pattern 0
    ASSERT_TRUE(waitFor(" 00  00 "));
    press("F5");
    ASSERT_TRUE(waitFor("Playing song..."));
    const auto lineShown = [this] {
        const std::string shown = screen();
        const size_t at = shown.find("Current line:    ");
        return at == std::string::npos ? std::string() : shown.substr(at + 17, 2);
    };
    const std::string firstLine = lineShown();
    EXPECT_NE(screen().find("Current order:   00"), std::string::npos) << screen();
    EXPECT_NE(screen().find("Current CI speed: 1"), std::string::npos);
    EXPECT_NE(screen().find("\u2551                  8\u2551"), std::string::npos) << "track 8's meter row";
    std::string moved;
    for (int i = 0; i < 100 && (moved.empty() || moved == firstLine); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        moved = lineShown();
    }
    EXPECT_NE(moved, firstLine) << "the box moves while the main loop waits for keys\n" << screen();
    press("M-F3");
    ASSERT_TRUE(waitFor("------MUTE------  2"));
    press("F8");
    EXPECT_TRUE(waitUntilGone("Playing song..."));
    press("F4");
    ASSERT_TRUE(waitFor("Do you want to quit Quellarion (Y/N)?"));
    press("y");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(modes(), "0 1 0");
}

TEST_F(QuellTmuxTest, UsageTextOnTheNormalScreen) {
    start("-?");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(waitFor("-Oxx        Start at specified order (in hex)"));
    EXPECT_EQ(modes(), "0 1 0");
}

}  // namespace
}  // namespace tracker
