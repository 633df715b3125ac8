// The player and the tracker in windows of their own on an X server of the test's own: keys
// typed with xdotool (the X test extension), the window's picture taken as a PNG and read back
// cell by cell against the console font's glyphs and the PC's colours, and the close button.

#include "platform/host/window/page_painter.h"
#include "platform/host/window/pc_font.h"
#include "platform/host/window/png_file.h"
#include "platform/host/window/tests/xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace host::window {
namespace {

using testing::Program;
using testing::XvfbSession;

const std::string Bin = std::string(QUELL_BINARY_DIR) + "/bin/";
const std::string Demo = std::string(QUELL_SOURCE_DIR) + "/demo/ODE.QSG";
// What SDL and the window system's libraries keep until the end, for a build with
// AddressSanitizer.
const std::string LeakSuppressions =
    "LSAN_OPTIONS=suppressions=" + std::string(QUELL_SOURCE_DIR) + "/platform/host/window/tests/lsan_suppressions.txt";

// A cell as the window shows it.
struct Cell {
    uint8_t character = 0;
    int foreground = -1, background = -1;
    uint8_t attribute() const { return uint8_t(background << 4 | foreground); }
};

int paletteIndex(uint32_t rgb) {
    for (size_t i = 0; i < TextColours.size(); ++i)
        if (TextColours[i] == rgb) return int(i);
    return -1;
}

// Reads the cells of a picture that shows the 640 x 400 dots 4:3 in a box of whole multiples
// of 640 x 480 in its middle: each dot sampled where the window shows it, each cell's dots
// matched against the font.
class Reader {
public:
    Reader(const RgbPicture& picture, const PcFont& font, int rows) : picture_(picture), font_(font), rows_(rows) {
        const int scale = std::min(picture.width / 640, picture.height / 480);
        boxWidth_ = 640 * scale;
        boxHeight_ = 480 * scale;
        left_ = (picture.width - boxWidth_) / 2;
        top_ = (picture.height - boxHeight_) / 2;
    }

    // The first dot of the window that shows the picture's dot (x, y).
    uint32_t dot(int x, int y) const {
        const int px = left_ + (x * boxWidth_ + 639) / 640;
        const int py = top_ + (y * boxHeight_ + 399) / 400;
        return picture_.at(px, py);
    }

    Cell cell(int column, int row) const {
        const int height = font_.height;
        std::vector<uint32_t> dots;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x) dots.push_back(dot(column * 8 + x, row * height + y));
        std::vector<uint32_t> colours;
        for (uint32_t d : dots)
            if (std::find(colours.begin(), colours.end(), d) == colours.end()) colours.push_back(d);
        Cell out;
        if (colours.size() == 1) {
            out.character = ' ';
            out.background = paletteIndex(colours[0]);
            return out;
        }
        if (colours.size() != 2) return out;
        for (int on = 0; on < 2; ++on)
            for (int byte = 1; byte < 256; ++byte) {
                bool same = true;
                for (int y = 0; y < height && same; ++y)
                    for (int x = 0; x < 8 && same; ++x)
                        same = font_.dot(uint8_t(byte), x, y) == (dots[size_t(y * 8 + x)] == colours[size_t(on)]);
                if (same) {
                    out.character = uint8_t(byte);
                    out.foreground = paletteIndex(colours[size_t(on)]);
                    out.background = paletteIndex(colours[size_t(1 - on)]);
                    return out;
                }
            }
        return out;
    }

    std::string text(int row) const {
        std::string line;
        for (int column = 0; column < 80; ++column) {
            const Cell c = cell(column, row);
            line += c.character >= 0x20 && c.character < 0x7F ? char(c.character) : '?';
        }
        return line;
    }

private:
    const RgbPicture& picture_;
    const PcFont& font_;
    int rows_;
    int boxWidth_ = 0, boxHeight_ = 0, left_ = 0, top_ = 0;
};

class WindowProgramsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string missing;
        if (!testing::xvfbAvailable(missing)) {
            skipReason_ = missing + " not installed (scripts/deps.sh installs them)";
            return;
        }
        std::string error;
        if (!loadPcFont(consoleFontFolder(), 16, font16_, error) || !loadPcFont(consoleFontFolder(), 8, font8_, error)) {
            skipReason_ = "no console fonts: " + error;
            return;
        }
        x_ = std::make_unique<XvfbSession>();
        if (!x_->started()) skipReason_ = "Xvfb did not start";
    }
    static void TearDownTestSuite() { x_.reset(); }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        std::string folder = (std::filesystem::temp_directory_path() / "window-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        shot_ = folder_ + "/shot.png";
    }
    void TearDown() override {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::unique_ptr<Program> start(const std::vector<std::string>& arguments) {
        return std::make_unique<Program>(arguments, std::vector<std::string>{
                                                        "DISPLAY=" + x_->display(),
                                                        "SDL_AUDIODRIVER=dummy",
                                                        "QUELL_WINDOW_SCREENSHOT=" + shot_,
                                                        "QUELL_FRONT_END=",
                                                        "COMSPEC=",
                                                        "SHELL=/bin/sh",
                                                        LeakSuppressions,
                                                    });
    }

    // The window's picture now.
    bool screenshot(const Program& program, RgbPicture& picture) {
        std::filesystem::remove(shot_);
        kill(program.pid(), SIGUSR1);
        for (int i = 0; i < 200; ++i) {
            if (std::filesystem::exists(shot_)) return readPng(shot_, picture);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Takes pictures until `found` holds for one (at most `limitMs`); the last text of `row`.
    bool waitForRow(const Program& program, int rows, int row, const std::string& text, std::string& seen,
                    int limitMs = 5000) {
        const PcFont& font = rows == 25 ? font16_ : font8_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        do {
            RgbPicture picture;
            if (screenshot(program, picture)) {
                seen = Reader(picture, font, rows).text(row);
                if (seen.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    void focus(const std::string& window) { x_->xdotool({"windowfocus", "--sync", window}); }
    void key(const std::string& name) { x_->xdotool({"key", "--delay", "30", name}); }

    static inline std::unique_ptr<XvfbSession> x_;
    static inline std::string skipReason_;
    static inline PcFont font16_, font8_;
    std::string folder_, shot_;
};

TEST_F(WindowProgramsTest, ThePlayerShowsItsScreenTakesKeysAndClosesLikeEsc) {
    auto player = start({Bin + "quiro", "--window", Demo});
    const std::string window = x_->waitForWindow("QUIRO");
    ASSERT_FALSE(window.empty()) << player->standardError();

    // The title row as the player writes it, in the font and colours of the PC.
    std::string row;
    ASSERT_TRUE(waitForRow(*player, 25, 0, "Quellarion Player version", row)) << row;
    RgbPicture picture;
    ASSERT_TRUE(screenshot(*player, picture));
    EXPECT_EQ(picture.width, 1280);  // 640 x 480 twice, as the 1400 x 1100 screen has room for
    EXPECT_EQ(picture.height, 960);
    const Reader reader(picture, font16_, 25);
    const size_t at = row.find("Quellarion");
    EXPECT_EQ(reader.cell(int(at), 0).attribute(), 0x4E) << "yellow on red";
    EXPECT_EQ(reader.cell(int(at), 0).character, 'Q');

    // A key by its place: '-' lowers the volume that the status panel shows.
    std::string volume;
    int volumeRow = -1;
    for (int i = 0; i < 100 && volumeRow < 0; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_TRUE(screenshot(*player, picture));
        }
        const Reader panel(picture, font16_, 25);
        for (int r = 1; r < 12 && volumeRow < 0; ++r)
            if (panel.text(r).find("Volume: 64") != std::string::npos) volumeRow = r;
    }
    ASSERT_GE(volumeRow, 0) << "no volume on the status panel";
    focus(window);
    key("minus");
    EXPECT_TRUE(waitForRow(*player, 25, volumeRow, "Volume: 6", volume) && volume.find("Volume: 64") == std::string::npos)
        << volume;

    // A window of another size shows the picture 4:3 in the middle, at the whole multiple that
    // fits (here once: 640 x 480).
    x_->xdotool({"windowsize", "--sync", window, "700", "600"});
    bool resized = false;
    for (int i = 0; i < 100 && !resized; ++i) {
        ASSERT_TRUE(screenshot(*player, picture));
        resized = picture.width == 700 && picture.height == 600;
        if (!resized) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(resized) << picture.width << " x " << picture.height;
    // The new size may be shown a frame before the picture is painted into it again.
    std::string title;
    EXPECT_TRUE(waitForRow(*player, 25, 0, "Quellarion Player version", title)) << title;
    ASSERT_TRUE(screenshot(*player, picture));
    EXPECT_EQ(picture.at(29, 300), 0x000000u);  // black beside the picture
    EXPECT_EQ(picture.at(60, 59), 0x000000u);   // and above it

    // Alt+Enter: full screen, the picture twice in its middle.
    key("alt+Return");
    bool fullScreen = false;
    for (int i = 0; i < 100 && !fullScreen; ++i) {
        ASSERT_TRUE(screenshot(*player, picture));
        fullScreen = picture.width == 1400 && picture.height == 1100;
        if (!fullScreen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fullScreen) << picture.width << " x " << picture.height;
    EXPECT_TRUE(waitForRow(*player, 25, 0, "Quellarion Player version", title)) << title;
    ASSERT_TRUE(screenshot(*player, picture));
    EXPECT_EQ(picture.at(59, 500), 0x000000u);

    // The shell key: started without a terminal, the player has none to open it in (the shell
    // reads the end of /dev/null at once), and the window says so.
    std::string notice;
    key("s");
    EXPECT_TRUE(waitForRow(*player, 25, 24, "No shell here: quiro was not started from a terminal.", notice)) << notice;

    // The close button is the player's Esc: it ends normally.
    ASSERT_TRUE(x_->closeWindow(window));
    EXPECT_EQ(player->waitForExit(5000), 0) << player->standardError();
}

TEST_F(WindowProgramsTest, TheTrackerShowsItsFiftyLinesAndItsCloseButtonQuitsWithF4AndY) {
    auto tracker = start({Bin + "quell", "--window"});
    const std::string window = x_->waitForWindow("QUELL");
    ASSERT_FALSE(window.empty()) << tracker->standardError();

    const int choiceRow = 24;  // row 25 of the screen
    std::string choices;
    ASSERT_TRUE(waitForRow(*tracker, 50, choiceRow, "6 Mel.+5 Perc. Channels", choices)) << choices;
    const int first = int(choices.find("9 Mel.")), second = int(choices.find("6 Mel."));
    // The prompt's text comes before its highlight: the picture once both are there.
    RgbPicture picture;
    bool highlighted = false;
    for (int i = 0; i < 100 && !highlighted; ++i) {
        ASSERT_TRUE(screenshot(*tracker, picture));
        highlighted = Reader(picture, font8_, 50).cell(first, choiceRow).attribute() == 0x5D;
        if (!highlighted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const Reader before(picture, font8_, 50);
    const std::string row = before.text(21);
    ASSERT_NE(row.find("Select song type:"), std::string::npos) << row;
    EXPECT_EQ(before.cell(int(row.find("Select")), 21).attribute(), 0x7F);
    EXPECT_NE(before.text(49).find("F1=Help F2=Pattern"), std::string::npos) << before.text(49);
    const uint8_t chosen = before.cell(first, choiceRow).attribute(), other = before.cell(second, choiceRow).attribute();
    EXPECT_EQ(chosen, 0x5D);
    EXPECT_EQ(other, 0x70);

    // Right moves the choice to the second song type.
    focus(window);
    key("Right");
    bool moved = false;
    for (int i = 0; i < 50 && !moved; ++i) {
        ASSERT_TRUE(screenshot(*tracker, picture));
        moved = Reader(picture, font8_, 50).cell(second, choiceRow).attribute() == chosen;
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(Reader(picture, font8_, 50).cell(first, choiceRow).attribute(), other);

    // Into the editor, then the close button: the tracker's own quit, F4 and Y.
    key("Return");
    std::string header;
    ASSERT_TRUE(waitForRow(*tracker, 50, 2, "BD   SD   TT   TC   HH", header)) << header;
    ASSERT_TRUE(x_->closeWindow(window));
    EXPECT_EQ(tracker->waitForExit(5000), 0) << tracker->standardError();
}

TEST(WindowFrontEnd, WithoutADisplayTheProgramSaysSoAndTurnsToTheTerminal) {
    // Without a terminal either (standard input is /dev/null), the terminal refuses in turn.
    Program player({Bin + "quiro", "--window", Demo}, {"DISPLAY=", "WAYLAND_DISPLAY=", LeakSuppressions});
    EXPECT_EQ(player.waitForExit(5000), 1);
    const std::string said = player.standardError();
    EXPECT_NE(said.find("quiro: no window: there is no display (DISPLAY is not set); the terminal shows the program "
                        "instead."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("quiro: standard input is not a terminal"), std::string::npos) << said;

    // The same for QUELL_FRONT_END=window, and the option is never the program's.
    Program tracker({Bin + "quell"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QUELL_FRONT_END=window", LeakSuppressions});
    EXPECT_EQ(tracker.waitForExit(5000), 1);
    EXPECT_NE(tracker.standardError().find("quell: no window: there is no display"), std::string::npos)
        << tracker.standardError();
}

}  // namespace
}  // namespace host::window
