/*
 * Runs the child processes a window test needs: a virtual X server, xdotool calls against it and
 * the programs under test. Each starts through spawn, which ties its standard streams to
 * /dev/null, a pipe or a file, and a pid of -1 stands for no process. The session learns its
 * display number from the server's pipe; xdotool then gets that number through DISPLAY, and
 * closeWindow through an X connection of its own. Check that the session started before using
 * either.
 */
#include "platform/host/window/tests/xvfb_session.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace host::window::testing {

namespace {

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// The pointers aim into the strings' own buffers, so `texts` must outlive the result and stay
// unchanged while it is used. The closing null ends the list for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Starts a process with its output going to `outputFd` (or nowhere) and stdin from /dev/null.
int spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int outputFd, int errorFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate made by dup2 does not carry close-on-exec, so a pipe opened with O_CLOEXEC
    // still reaches the child as its standard output.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // getenv takes the first match, so a DISPLAY given by the caller wins over an inherited one.
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the test's own after the given
    // Taken only after the last append, because a growing vector may move its strings.
    std::vector<char*> argv = pointers(arguments), envp = pointers(environment);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void endProcess(int pid) {
    // kill would take 0 or -1 as a whole group of processes, so "no process" must stop here.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status;
    // A signal can interrupt the wait; it is repeated until the child is reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool xvfbAvailable(std::string& missing) {
    missing.clear();
    // With both tools absent the text becomes "Xvfb and xdotool".
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!onPath(tool)) missing += std::string(missing.empty() ? "" : " and ") + tool;
    return missing.empty();
}

XvfbSession::XvfbSession() {
    // The server takes the first display number no other server holds and, once it accepts
    // clients, writes that number on its standard output (-displayfd).
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1400x1100x24", "-nolisten", "tcp", "-noreset"}, {},
                 pipeFds[1], -1);
    // With the parent's write end closed, a server that dies early shows up as end of file instead
    // of a wait for the full time limit.
    close(pipeFds[1]);
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The number may arrive in pieces, so only the newline proves it complete: "1" could be the
    // start of "12". All rounds share one deadline of five seconds.
    while (pid_ > 0 && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) break;
        char buffer[16];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, size_t(got));
    }
    close(pipeFds[0]);
    // No full number means no usable server: it is ended, and the pid of -1 makes started() false.
    if (number.find('\n') == std::string::npos) {
        endProcess(pid_);
        pid_ = -1;
        return;
    }
    // "99\n" gives ":99".
    display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbSession::~XvfbSession() { endProcess(pid_); }

std::string XvfbSession::xdotool(const std::vector<std::string>& arguments, int* exitCode) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int pid = spawn(command, {"DISPLAY=" + display_}, pipeFds[1], -1);
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    // The output is drained to end of file before waitpid, since a child blocked on a full pipe
    // would never exit.
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    // -1 covers both a failed start and a death by signal.
    if (exitCode) *exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string XvfbSession::waitForWindow(const std::string& title, int limitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
        // xdotool reads the name as a regular expression; the anchors keep "Song" from matching
        // "Song 2". The first id printed is taken.
        std::stringstream found(xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}));
        std::string window;
        if (found >> window) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return {};
}

bool XvfbSession::closeWindow(const std::string& window) {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // xdotool prints window ids in decimal.
    event.xclient.window = Window(std::strtoul(window.c_str(), nullptr, 10));
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. True means
    // the request was sent, not that the window closed.
    const bool sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

Program::Program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::string name = (std::filesystem::temp_directory_path() / "window-test-stderr-XXXXXX").string();
    // mkstemp writes the unique name over the X's in place, so the name is stored only afterwards.
    const int errorFd = mkstemp(name.data());
    errorFile_ = name;
    pid_ = spawn(arguments, environment, -1, errorFd);
    if (errorFd >= 0) close(errorFd);
}

Program::~Program() {
    endProcess(pid_);
    std::remove(errorFile_.c_str());
}

int Program::waitForExit(int limitMs) {
    if (pid_ <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped and its pid may be reused, so it is forgotten here; the
            // destructor then kills nothing, and a later call returns -1.
            pid_ = -1;
            // A death by signal counts as 128 plus its number, so SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Program::standardError() const {
    std::ifstream in(errorFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace host::window::testing
