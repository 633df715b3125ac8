// End to end: terminal-demo in a real terminal (tmux). The page drawn, keys typed through
// tmux arriving in the BIOS keyboard buffer, and the terminal given back in its normal state
// after a normal exit, after signals and while the command interpreter runs.

#include "platform/host/terminal/tests/tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace host::terminal {
namespace {

using testing::shellQuote;
using testing::TmuxSession;

const std::string Demo = std::string(QUELL_BINARY_DIR) + "/bin/terminal-demo";
const char* const Title = "Quellarion terminal test";

std::string temporaryPath(const std::string& name) {
    std::string file = "quell-terminal-" + std::to_string(getpid()) + "-" + name;
    return (std::filesystem::temp_directory_path() / file).string();
}

class TerminalDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        if (access(Demo.c_str(), X_OK) != 0) GTEST_SKIP() << "terminal-demo is not built: " << Demo;
    }

    // The demo inside sh, which reports its exit status and the terminal settings afterwards.
    static std::string demoThenReport(const std::string& demoArguments) {
        return "ulimit -c 0; echo before; " + Demo + " " + demoArguments +
               "; echo exit=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' -e '-*isig'; echo reported; sleep 60";
    }

    // `exitLine` "exit=" accepts any failure status (a sanitizer's handler may end the process
    // its own way after the terminal is given back).
    static void expectRestored(TmuxSession& tmux, const std::string& exitLine) {
        std::string screen;
        bool ended = tmux.waitFor(
            [&](const std::string& s) {
                return s.find(exitLine) != std::string::npos && s.find("reported") != std::string::npos;
            },
            screen);
        EXPECT_TRUE(ended) << screen;
        EXPECT_EQ(screen.find("exit=0") != std::string::npos, exitLine == "exit=0") << screen;
        EXPECT_EQ(tmux.display("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0")
            << "normal screen, cursor shown, normal keypad";
        for (const char* mode : {"\nicanon\n", "\necho\n", "\nisig\n"})
            EXPECT_NE(("\n" + screen).find(mode), std::string::npos) << "cooked mode: " << mode << "in\n" << screen;
        // (A sanitizer's report may have scrolled it away.)
        if (exitLine != "exit=") {
            EXPECT_NE(screen.find("before"), std::string::npos) << "the normal screen as it was";
        }
    }
};

TEST_F(TerminalDemo, DrawsBoxLinesBlocksAndColours) {
    TmuxSession tmux(80, 25, Demo);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title)) << tmux.capture();
    std::string screen = tmux.capture();
    for (const char* text : {"╔═╡ Quellarion terminal test ╞═", "┌─┬─┐ ╔═╦═╗ ╒═╤═╕ ╓─╥─╖ █▀▄▌▐ ░▒▓ ↑↓→← ≡ ■ ☺☻♥♫",
                             "├─┼─┤ ╠═╬═╣ ╞═╪═╡ ╟─╫─╢", "└─┴─┘ ╚═╩═╝ ╘═╧═╛ ╙─╨─╜",
                             "╚══════════════════════════════════════════════════════════════════════════════╝"})
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;

    std::string attributes = tmux.capture(true);
    // Blinking yellow on blue, and the bright and dark foregrounds on the backgrounds.
    size_t blinking = attributes.find("Blinking");
    ASSERT_NE(blinking, std::string::npos);
    std::string before = attributes.substr(blinking - std::min<size_t>(blinking, 24), 24);
    EXPECT_NE(before.find("5m"), std::string::npos) << before;
    EXPECT_NE(before.find("93m"), std::string::npos) << before;
    for (const char* colour : {"\x1b[94m9", "\x1b[33m6", "\x1b[41m", "\x1b[47m", "\x1b[97mF"})
        EXPECT_NE(attributes.find(colour), std::string::npos) << colour + 1;
}

struct Key {
    const char* name;  // as tmux send-keys names it
    const char* bios;  // ASCII and scan code in the buffer
};

// Sends the keys in one send-keys and waits until the demo's list shows their BIOS codes.
template <size_t N>
void expectKeysInTheBuffer(TmuxSession& tmux, const Key (&keys)[N], const std::string& sendKeysOptions = "") {
    std::string names = sendKeysOptions;
    for (const Key& k : keys) names += " " + std::string(k.name);
    tmux.sendKeys(names);
    // The list shows the newest key first.
    std::string expected;
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) expected += k->bios;
    std::string screen, seen;
    tmux.waitFor(
        [&](const std::string& s) {
            seen.clear();
            size_t at = s.find("Keys (ASCII scan):");
            if (at == std::string::npos) return false;
            for (size_t line = s.find('\n', at); line != std::string::npos && line + 8 < s.size();
                 line = s.find('\n', line + 1)) {
                std::string row = s.substr(line + 1, s.find('\n', line + 1) - line - 1);
                size_t first = row.find_first_not_of(" \xE2\x95\x91");  // past the frame
                if (first == std::string::npos || row.size() < first + 5) continue;
                seen += row.substr(first, 5);
            }
            return seen.find(expected) != std::string::npos;
        },
        screen);
    EXPECT_NE(seen.find(expected), std::string::npos) << "keys seen: " << seen << "\nwanted: " << expected;
}

TEST_F(TerminalDemo, KeysReachTheBiosBuffer) {
    TmuxSession tmux(80, 50, Demo + " --rows 50");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title));
    const Key keys[] = {
        {"a", "61 1E"},     {"A", "41 1E"},      {"C-a", "01 1E"},   {"M-x", "00 2D"},   {"M-1", "00 78"},
        {"Space", "20 39"}, {"Enter", "0D 1C"},  {"Tab", "09 0F"},   {"BTab", "00 0F"},  {"BSpace", "08 0E"},
        {"F1", "00 3B"},    {"F10", "00 44"},    {"F12", "00 86"},   {"S-F5", "00 58"},  {"C-F5", "00 62"},
        {"M-F1", "00 68"},  {"Up", "E0 48"},     {"Left", "E0 4B"},  {"Home", "E0 47"},  {"End", "E0 4F"},
        {"PPage", "E0 49"}, {"NPage", "E0 51"},  {"IC", "E0 52"},    {"DC", "E0 53"},    {"KP1", "31 4F"},
        {"KP*", "2A 37"},   {"KPEnter", "0D E0"}, {"\xC3\xA6", "91 00"},  // ae, typed by its code
    };
    expectKeysInTheBuffer(tmux, keys);
}

TEST_F(TerminalDemo, TrackerKeysReachTheBiosBuffer) {
    TmuxSession tmux(80, 50, Demo + " --rows 50");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title));
    // { [ ] } with the scan codes of 7 8 9 0 (as AltGr gives them), the key beside 1 (by hex:
    // tmux reads a brace as a command block).
    const Key characters[] = {
        {"7b", "7B 08"}, {"5b", "5B 09"}, {"5d", "5D 0A"}, {"7d", "7D 0B"}, {"60", "60 29"},
    };
    expectKeysInTheBuffer(tmux, characters, "-H");
    // The keypad's operators; Ctrl+G for Alt+F1, Alt+F11, Shift+F5 and Shift+F8.
    const Key keys[] = {
        {"KP+", "2B 4E"}, {"KP-", "2D 4A"}, {"KP/", "2F E0"},  {"M-F11", "00 8B"}, {"C-g C-g 1", "00 68"},
        {"C-g C-g -", "00 8B"}, {"C-g s 5", "00 58"}, {"C-g s 8", "00 5B"}, {"C-g a h", "00 23"},
    };
    expectKeysInTheBuffer(tmux, keys);
}

TEST_F(TerminalDemo, TerminalIsRestoredAfterANormalExit) {
    TmuxSession tmux(80, 25, demoThenReport("--say " + shellQuote("said while the page was shown")));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title));
    EXPECT_EQ(tmux.display("#{alternate_on} #{keypad_flag}"), "1 1");
    tmux.sendKeys("Escape");
    expectRestored(tmux, "exit=0");
    // What the program wrote to standard output while the page was shown.
    EXPECT_NE(tmux.capture().find("said while the page was shown"), std::string::npos) << tmux.capture();
}

TEST_F(TerminalDemo, TerminalIsRestoredAfterASignal) {
    struct Case {
        int signal;
        const char* exitLine;
    };
    // The crashes may meet a sanitizer's handler after ours: any failure status will do.
    const Case cases[] = {{SIGTERM, "exit=143"}, {SIGINT, "exit=130"}, {SIGHUP, "exit=129"}, {SIGSEGV, "exit="},
                          {SIGABRT, "exit="}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitLine);
        std::string pidFile = temporaryPath("pid");
        std::remove(pidFile.c_str());
        TmuxSession tmux(80, 25, demoThenReport("--pid-file " + pidFile));
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(tmux.waitForText(Title));
        int pid = 0;
        std::ifstream(pidFile) >> pid;
        std::remove(pidFile.c_str());
        ASSERT_GT(pid, 0);
        kill(pid, c.signal);
        expectRestored(tmux, c.exitLine);
    }
}

TEST_F(TerminalDemo, StoppedJobGivesTheTerminalBackAndTakesItAgainWhenContinued) {
    // An interactive shell with job control: the demo stopped (SIGTSTP) and brought back (fg).
    std::string pidFile = temporaryPath("job");
    std::remove(pidFile.c_str());
    TmuxSession tmux(80, 25, "bash --norc --noprofile -i");
    ASSERT_TRUE(tmux.started());
    tmux.sendKeys(shellQuote(Demo + " --pid-file " + pidFile) + " Enter");
    ASSERT_TRUE(tmux.waitForText(Title)) << tmux.capture();
    int pid = 0;
    std::ifstream(pidFile) >> pid;
    std::remove(pidFile.c_str());
    ASSERT_GT(pid, 0);

    kill(pid, SIGTSTP);
    EXPECT_TRUE(tmux.waitForText("Stopped")) << tmux.capture();
    EXPECT_EQ(tmux.display("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0");
    tmux.sendKeys("'stty -a | grep -o -- -*icanon' Enter");
    EXPECT_TRUE(tmux.waitForText("\nicanon")) << tmux.capture();

    tmux.sendKeys("fg Enter");
    EXPECT_TRUE(tmux.waitForText(Title)) << tmux.capture();
    EXPECT_EQ(tmux.display("#{alternate_on} #{keypad_flag}"), "1 1");
    tmux.sendKeys("q");
    EXPECT_TRUE(tmux.waitForText("71 10  q")) << tmux.capture();
    tmux.sendKeys("Escape");
    EXPECT_TRUE(tmux.waitForText("terminal-demo: 2 keys")) << tmux.capture();
}

TEST_F(TerminalDemo, TooSmallTerminalShowsANoticeUntilItGrows) {
    TmuxSession tmux(80, 24, Demo + " --rows 50");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText("80 x 50")) << tmux.capture();
    std::string screen = tmux.capture();
    EXPECT_NE(screen.find("80 x 24"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Esc ends the test."), std::string::npos) << screen;
    EXPECT_EQ(screen.find(Title), std::string::npos) << screen;
    tmux.resize(80, 50);
    EXPECT_TRUE(tmux.waitForText(Title)) << tmux.capture();
    screen = tmux.capture();
    EXPECT_EQ(screen.find("80 x 24"), std::string::npos) << screen;
}

TEST_F(TerminalDemo, KeysWorkWhileTheNoticeIsShown) {
    // The notice follows the mode: F3 switches to 80 x 50, too tall for this terminal; then Esc
    // ends the program, unseen.
    TmuxSession tmux(80, 30, demoThenReport(""));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title)) << tmux.capture();
    tmux.sendKeys("F3");
    ASSERT_TRUE(tmux.waitForText("80 x 50")) << tmux.capture();
    tmux.sendKeys("Escape");
    expectRestored(tmux, "exit=0");
}

TEST_F(TerminalDemo, CommandInterpreterGetsTheTerminalInItsNormalState) {
    // The interpreter writes down what it finds: the pane's modes (tmux inside the pane talks
    // to this server) and the terminal settings.
    std::string report = temporaryPath("shell");
    std::remove(report.c_str());
    std::string shellCommand = "tmux display -p '#{alternate_on} #{cursor_flag} #{keypad_flag}' > " + report +
                               "; stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' >> " + report;
    TmuxSession tmux(80, 25, Demo + " --shell-command " + shellQuote(shellCommand));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitForText(Title));
    tmux.sendKeys("F4");
    std::string written, screen;
    tmux.waitFor(
        [&](const std::string&) {
            std::ifstream in(report);
            written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return written.find("icanon") != std::string::npos;
        },
        screen);
    EXPECT_EQ(written, "0 1 0\nicanon\n") << "normal screen, cursor shown, normal keypad, cooked mode";
    // Back: the page on the alternate screen again, drawn anew, keys read again.
    tmux.waitFor([&](const std::string&) { return tmux.display("#{alternate_on}") == "1"; }, screen);
    EXPECT_EQ(tmux.display("#{alternate_on} #{keypad_flag}"), "1 1");
    EXPECT_TRUE(tmux.waitForText(Title));
    tmux.sendKeys("z");
    EXPECT_TRUE(tmux.waitForText("7A 2C  z")) << tmux.capture();
    std::remove(report.c_str());
}

}  // namespace
}  // namespace host::terminal
