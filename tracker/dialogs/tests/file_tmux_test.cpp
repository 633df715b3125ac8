// End to end: notes typed into the real quell in tmux at 80 x 50, saved with F10, the program
// quit and started again with the song's name: the notes are back, and the file is what the
// writer makes of the same song. Skipped without tmux or the program.

#include "platform/dos/tests/temporary_directory.h"
#include "platform/host/terminal/tests/tmux_session.h"
#include "tracker/song_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace tracker {
namespace {

using host::terminal::testing::shellQuote;
using host::terminal::testing::TmuxSession;

const std::string Program = std::string(QUELL_BINARY_DIR) + "/bin/quell";

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QuellFilesTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!host::terminal::testing::tmuxAvailable()) GTEST_SKIP() << "no tmux";
        if (!std::filesystem::exists(Program)) GTEST_SKIP() << "quell is not built";
    }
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
        const std::string path = folder_.path() + "/exit-code";
        for (int i = 0; i < 400; ++i) {
            std::ifstream file(path);
            int code = -1;
            if (file >> code) {
                std::filesystem::remove(path);
                return code;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string path(const std::string& name) const { return folder_.path() + "/" + name; }

private:
    dos::testing::TemporaryDirectory folder_{"quell-files-tmux"};
    std::unique_ptr<TmuxSession> tmux_;
};

TEST_F(QuellFilesTmuxTest, NotesSavedWithF10AreThereWhenQuellStartsWithTheName) {
    start("");
    ASSERT_TRUE(waitFor("Select song type:"));
    press("Enter");  // melodic
    ASSERT_TRUE(waitFor("Songname:"));
    press("q w e");
    ASSERT_TRUE(waitFor(" 02 E-5 000"));
    press("F10");
    ASSERT_TRUE(waitFor("Enter filename to save:"));
    press("t u n e Enter");
    press("F4");
    ASSERT_TRUE(waitFor("Do you want to quit Quellarion (Y/N)?"));
    press("y");
    ASSERT_EQ(exitCode(), 0);
    ASSERT_TRUE(std::filesystem::exists(path("TUNE.QSG")));

    start("tune");
    ASSERT_TRUE(waitFor(" 02 E-5 000"));
    EXPECT_NE(screen().find(" 00 C-5 000"), std::string::npos) << screen();
    EXPECT_NE(screen().find(" 01 D-5 000"), std::string::npos);
    EXPECT_EQ(screen().find("Select song type:"), std::string::npos) << "the song loaded, no prompt";
    press("F4");
    ASSERT_TRUE(waitFor("Do you want to quit Quellarion (Y/N)?"));
    press("y");
    EXPECT_EQ(exitCode(), 0);

    // The same song through the writer: a new melodic song, its first pattern in use, C-5, D-5
    // and E-5 on the first three lines of track 0.
    Song expected;
    expected.slideEveryTick = 1;
    uint8_t pattern[MelodicPatternBytes] = {};
    const uint8_t notes[] = {0x15, 0x35, 0x55};
    for (int line = 0; line < 3; ++line) pattern[entryOffset(false, line, 0)] = notes[line];
    ASSERT_GT(expected.packPattern(0, pattern, true), 0);
    expected.patternCount = 1;
    ASSERT_EQ(saveSong(path("WRITER.QSG").c_str(), expected), SaveResult::Saved);
    EXPECT_EQ(readFile(path("TUNE.QSG")), readFile(path("WRITER.QSG")));
    expected.releaseStorage();
}

}  // namespace
}  // namespace tracker
