// quiro in tmux, ended by SIGTERM, SIGHUP and SIGINT from outside and by a crash of its own
// (QUELL_TEST_CRASH=1, read by the launcher): each time the shell afterwards finds the terminal
// in its normal state: cooked mode with echo and signals, the normal screen, the cursor shown,
// the normal keypad.

#include "player/end_tests/end_test_support.h"
#include "platform/host/terminal/tests/tmux_session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

namespace quirotest {

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* processes = ::opendir("/proc");
    if (!processes) return children;
    while (dirent* entry = ::readdir(processes)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold blanks and parentheses, so count from
        // its last ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(pid);
    }
    ::closedir(processes);
    return children;
}

namespace {

using host::terminal::testing::shellQuote;
using host::terminal::testing::TmuxSession;

class SignalEndTest : public PlayerTest {
protected:
    void SetUp() override {
        if (!host::terminal::testing::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        if (::access(Quiro.c_str(), X_OK) != 0) GTEST_SKIP() << "quiro is not built";
        writeSong("long.qsg", longSong());
    }

    // quiro inside sh, which reports its exit status and the terminal settings afterwards.
    std::string quiroThenReport(const std::string& environment) {
        return "cd " + shellQuote(folder()) + "; ulimit -c 0; echo before; SDL_AUDIODRIVER=dummy " + environment +
               " " + Quiro +
               " long; echo exit=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' -e '-*isig';"
               " echo reported; sleep 60";
    }

    // Waits until quiro shows its song, then returns quiro's process id (0 if it never did).
    static pid_t waitUntilPlaying(TmuxSession& tmux) {
        if (!tmux.waitForText("Playing LONG.QSG", 20000)) return 0;
        const pid_t shell = pid_t(std::atoi(tmux.display("#{pane_pid}").c_str()));
        const std::vector<pid_t> children = childrenOf(shell);
        return children.size() == 1 ? children[0] : 0;
    }

    // `exitLine` "exit=" accepts any failure status: after a crash, a sanitizer's own handler
    // may end the process its way once the terminal is given back.
    static void expectRestored(TmuxSession& tmux, const std::string& exitLine) {
        std::string screen;
        const bool ended = tmux.waitFor(
            [&](const std::string& s) {
                return s.find(exitLine) != std::string::npos && s.find("reported") != std::string::npos;
            },
            screen, 20000);
        ASSERT_TRUE(ended) << screen;
        EXPECT_EQ(screen.find("exit=0"), std::string::npos) << screen;
        EXPECT_EQ(tmux.display("#{alternate_on} #{cursor_flag} #{keypad_flag}"), "0 1 0")
            << "normal screen, cursor shown, normal keypad";
        for (const char* mode : {"\nicanon\n", "\necho\n", "\nisig\n"})
            EXPECT_NE(("\n" + screen).find(mode), std::string::npos) << "cooked mode: " << mode << "in\n" << screen;
    }
};

TEST_F(SignalEndTest, SignalsFromOutsideGiveTheTerminalBack) {
    struct Case {
        int signal;
        const char* exitLine;
    };
    const Case cases[] = {{SIGTERM, "exit=143"}, {SIGHUP, "exit=129"}, {SIGINT, "exit=130"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitLine);
        TmuxSession tmux(100, 30, quiroThenReport(""));
        ASSERT_TRUE(tmux.started());
        const pid_t quiro = waitUntilPlaying(tmux);
        ASSERT_GT(quiro, 0) << tmux.capture();
        EXPECT_EQ(tmux.display("#{alternate_on}"), "1") << "quiro has the alternate screen";
        ::kill(quiro, c.signal);
        expectRestored(tmux, c.exitLine);
    }
}

TEST_F(SignalEndTest, CrashGivesTheTerminalBack) {
    TmuxSession tmux(100, 30, quiroThenReport("QUELL_TEST_CRASH=1"));
    ASSERT_TRUE(tmux.started());
    expectRestored(tmux, "exit=");
    EXPECT_EQ(tmux.capture().find("exit=0"), std::string::npos);
}

}  // namespace
}  // namespace quirotest
