// End to end: the real quell in a tmux session of 80 x 50, its screen as the terminal shows it,
// keys pressed through tmux, its exit code, and the terminal as the program leaves it. Skipped
// without tmux or the program.

#include "platform/dos/tests/temporary_directory.h"
#include "platform/host/terminal/tests/tmux_program.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(modes(), "0 1 0") << "the normal screen, the cursor shown, the keypad as it was";
}

TEST_F(QuellTmuxTest, UsageTextOnTheNormalScreen) {
    start("-?");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(waitFor("-Oxx        Start at specified order (in hex)"));
    EXPECT_EQ(modes(), "0 1 0");
}

}  // namespace
}  // namespace tracker
