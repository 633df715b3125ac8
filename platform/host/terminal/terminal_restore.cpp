/*
 * Keeps what is needed to undo the terminal modes where signal handlers can reach it.
 * armTerminalRestore stores the bytes and settings, and restoreTerminalNow uses them at most once
 * per arming, whether called normally or from a handler. Terminating signals then take their
 * earlier course, a stop suspends the process and reports its continuation through a pipe, and a
 * resize only sets a flag.
 */
#include "platform/host/terminal/terminal_restore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace host::terminal {

namespace {

constexpr int TerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Everything the handlers read lives here, written before `taken` is set.
char restoreBytes[256];
// Counted, not terminated by a zero byte.
size_t restoreLength = 0;
termios savedSettings;
int inputTerminal = -1;
int outputTerminal = -1;
std::atomic<bool> taken{false};
std::atomic<bool> resized{false};
int continuePipe[2] = {-1, -1};
// Indexed by signal number; install() fills an entry as it replaces the action.
struct sigaction previous[NSIG];

static_assert(std::atomic<bool>::is_always_lock_free, "used from signal handlers");

// Continues after short writes and interruptions. Another error ends it, and restoreTerminalNow
// still goes on to the settings.
void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= size_t(n);
    }
}

void onTerminatingSignal(int signal) {
    int saved = errno;
    restoreTerminalNow();
    // The signal's former course: reinstate the previous action and raise it again; it is
    // delivered as soon as this handler returns.
    sigaction(signal, &previous[signal], nullptr);
    raise(signal);
    errno = saved;
}

void onStop(int) {
    // The calls below may change errno, which the interrupted code could be about to read.
    int saved = errno;
    bool wasTaken = restoreTerminalNow();
    // Stop now, with the default action; continue here after SIGCONT.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours;
    sigaction(SIGTSTP, &stop, &ours);
    // SIGTSTP is blocked while its own handler runs. Without unblocking it, the raise would stay
    // pending and the process would not stop at this point.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    // Only a terminal that was taken before the stop has to be taken again.
    if (wasTaken && continuePipe[1] >= 0) {
        char c = 'c';
        ssize_t ignored = ::write(continuePipe[1], &c, 1);
        (void)ignored;
    }
    errno = saved;
}

void onResize(int) { resized.store(true); }

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &previous[signal]);
}

}  // namespace

void installTerminalSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe(continuePipe) == 0) {
            for (int fd : continuePipe) {
                fcntl(fd, F_SETFD, FD_CLOEXEC);
                // Non-blocking, so a full pipe cannot hang onStop in its write.
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            }
        }
        for (int signal : TerminatingSignals) {
            // A signal the process was told to ignore (nohup) stays ignored.
            struct sigaction current {};
            sigaction(signal, nullptr, &current);
            if (current.sa_handler == SIG_IGN) continue;
            install(signal, onTerminatingSignal);
        }
        install(SIGTSTP, onStop);
        install(SIGWINCH, onResize);
    });
}

void armTerminalRestore(int inputFd, int outputFd, const termios& settings, std::string_view restore) {
    // Disarmed first and armed last, so a handler that arrives during the copying does not use a
    // half-written mix of old and new values.
    taken.store(false);
    restoreLength = std::min(restore.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, restore.data(), restoreLength);
    savedSettings = settings;
    inputTerminal = inputFd;
    outputTerminal = outputFd;
    taken.store(true);
}

bool restoreTerminalNow() {
    // The exchange lets just one caller through when a signal interrupts an ordinary restore or
    // two threads arrive together.
    if (!taken.exchange(false)) return false;
    writeAll(outputTerminal, restoreBytes, restoreLength);
    tcsetattr(inputTerminal, TCSANOW, &savedSettings);
    return true;
}

bool terminalTaken() { return taken.load(); }

bool takeResizeNotice() { return resized.exchange(false); }

int continueNoticeFd() { return continuePipe[0]; }

}  // namespace host::terminal
