/*
 * Runs a command inside a detached tmux session and lets a test type into it, resize it and read
 * its screen. Each operation is a separate tmux command run through the shell and sent to the
 * session's own server by its socket name. Because the program in the pane runs on its own, tests
 * wait for a result by polling.
 */
#include "platform/host/terminal/tests/tmux_session.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace host::terminal::testing {

namespace {

// Returns standard output alone; the exit status is dropped, so a caller that needs it must have
// the shell print it.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

bool tmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// A single quote closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& command) {
    static int count = 0;
    // Process id and counter keep sessions apart, within one process and between test processes
    // running together.
    socket_ = "quell-terminal-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    std::string start = "tmux -L " + socket_ + " -f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                        std::to_string(rows) + " " + shellQuote(command) + " 2>&1; echo $?";
    std::string result = run(start);
    started_ = !result.empty() && result.substr(result.size() - 2) == "0\n";
}

TmuxSession::~TmuxSession() { run("tmux -L " + socket_ + " kill-server >/dev/null 2>&1"); }

std::string TmuxSession::tmux(const std::string& arguments) { return run("tmux -L " + socket_ + " " + arguments); }

// `keys` reaches the shell unquoted, so "fg Enter" is two arguments; text with spaces must be
// quoted by the caller.
void TmuxSession::sendKeys(const std::string& keys) { tmux("send-keys " + keys); }

std::string TmuxSession::capture(bool withAttributes) {
    return tmux(withAttributes ? "capture-pane -p -e" : "capture-pane -p");
}

std::string TmuxSession::display(const std::string& format) {
    std::string out = tmux("display-message -p " + shellQuote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void TmuxSession::resize(int columns, int rows) {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

// Looks at least once, even with a limit of 0, and leaves the last capture in `screen` for failure
// messages.
bool TmuxSession::waitFor(const std::function<bool(const std::string&)>& found, std::string& screen, int limitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        screen = capture();
        if (found(screen)) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxSession::waitForText(const std::string& text, int limitMs) {
    std::string screen;
    return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, screen, limitMs);
}

}  // namespace host::terminal::testing
