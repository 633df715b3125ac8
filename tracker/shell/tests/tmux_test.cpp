// End to end: the real quell in a tmux session of 80 x 50, its screen as the terminal shows it,
// keys pressed through tmux, its exit code, and the terminal as the program leaves it. Skipped
// without tmux or the program.

#include "platform/host/terminal/tests/tmux_session.h"
#include "platform/dos/tests/temporary_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace tracker {
namespace {

using host::terminal::testing::shellQuote;
using host::terminal::testing::TmuxSession;

const std::string Program = std::string(QUELL_BINARY_DIR) + "/bin/quell";

class QuellTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!host::terminal::testing::tmuxAvailable()) GTEST_SKIP() << "no tmux";
        if (!std::filesystem::exists(Program)) GTEST_SKIP() << "quell is not built";
    }

    // Starts quell in the scratch folder; its exit code goes to a file, and the pane stays to
    // show the terminal's normal screen afterwards.
    void start(const std::string& arguments) {
        const std::string command = "cd " + shellQuote(folder_.path()) + " && SDL_AUDIODRIVER=dummy " + Program + " " +
                                    arguments + "; echo $? > exit-code; sleep 600";
        tmux_ = std::make_unique<TmuxSession>(80, 50, command);
    }
    std::string screen() { return tmux_->capture(); }
    void press(const std::string& keys) { tmux_->sendKeys(keys); }
    bool waitFor(const std::string& text) {
        if (tmux_->waitForText(text, 20000)) return true;
        ADD_FAILURE() << "never shown: " << text << "\n" << screen();
        return false;
    }
    int exitCode() {
        for (int i = 0; i < 400; ++i) {
            std::ifstream file(folder_.path() + "/exit-code");
            int code = -1;
            if (file >> code) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string modes() { return tmux_->display("#{alternate_on} #{cursor_flag} #{keypad_flag}"); }

    std::unique_ptr<TmuxSession> tmux_;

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
    std::string stopped;
    EXPECT_TRUE(tmux_->waitFor([](const std::string& s) { return s.find("Playing song...") == std::string::npos; },
                               stopped, 20000))
        << stopped;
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
