#include "platform/dos/environment.h"

#include "platform/dos/drive.h"
#include "platform/dos/service_point.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace dos {

namespace {

InterpreterHook interpreterHook;

// How long one wait of the program lasts while the interpreter runs.
constexpr uint64_t PollMilliseconds = 5;

// Lets time pass for the interpreter: a sleep of the program (where the machine takes its
// interrupts, and a scripted clock moves on), then the same time on the host's clock with the
// CPU given up, so that machine time keeps pace with the child's time in every clock mode.
void waitAWhile() {
    bool handBack = false;
    if (pc::hasMachine()) {
        pc::Machine& machine = pc::machine();
        machine.waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(PollMilliseconds));
        handBack = machine.cpu.disableDepth == 0 && machine.cpu.heldByThisThread();
        if (handBack) machine.cpu.release();
    }
    timespec pause{0, long(PollMilliseconds * 1'000'000)};
    ::nanosleep(&pause, nullptr);
    if (handBack) pc::machine().cpu.acquire();
}

// The child process while it runs. Should the program be unwound meanwhile (a scripted test
// that has ended), the child is ended and reaped rather than left behind.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits, reaching wait points, until the child has ended; its wait status.
    int wait() {
        int status = 0;
        for (;;) {
            pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) {
                status = 0;
                break;
            }
            waitAWhile();
        }
        pid_ = 0;
        return status;
    }

private:
    pid_t pid_;
};

// Calls the interpreter hook before and after, also when the program is unwound.
class InterpreterHookScope {
public:
    InterpreterHookScope() {
        if (interpreterHook) interpreterHook(true);
    }
    ~InterpreterHookScope() {
        if (interpreterHook) interpreterHook(false);
    }
    InterpreterHookScope(const InterpreterHookScope&) = delete;
    InterpreterHookScope& operator=(const InterpreterHookScope&) = delete;
};

// Ignores the terminal's interrupt keys for a scope, as a DOS program's parent ignores them while
// the child runs (the child gets them as usual).
class KeySignalsIgnored {
public:
    KeySignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &interrupt_);
        ::sigaction(SIGQUIT, &ignore, &quit_);
    }
    ~KeySignalsIgnored() {
        ::sigaction(SIGINT, &interrupt_, nullptr);
        ::sigaction(SIGQUIT, &quit_, nullptr);
    }
    KeySignalsIgnored(const KeySignalsIgnored&) = delete;
    KeySignalsIgnored& operator=(const KeySignalsIgnored&) = delete;

private:
    struct sigaction interrupt_ {};
    struct sigaction quit_ {};
};

}  // namespace

const char* getEnvironment(const char* name) {
    servicePoint();
    return name ? std::getenv(name) : nullptr;
}

bool soundDeviceMissing() { return pc::hasMachine() && pc::machine().soundDeviceMissing(); }

std::string commandInterpreter() {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec && *comspec) {
        std::string hostPath;
        if (comspec[0] != 0 && comspec[1] == ':' && resolveHostPath(comspec, PathUse::ExistingEntry, hostPath) == ErrorCode::None)
            return hostPath;
        return comspec;
    }
    const char* shell = std::getenv("SHELL");
    if (shell && *shell) return shell;
    return "/bin/sh";
}

void setInterpreterHook(InterpreterHook hook) { interpreterHook = std::move(hook); }

ErrorCode runCommandInterpreter(const char* command, int* exitStatus) {
    servicePoint();
    std::string interpreter = commandInterpreter();
    std::string dashC = "-c";
    std::string commandText = command ? command : "";
    std::vector<char*> argv{interpreter.data()};
    if (!commandText.empty()) {
        argv.push_back(dashC.data());
        argv.push_back(commandText.data());
    }
    argv.push_back(nullptr);

    InterpreterHookScope terminalHandedBack;
    KeySignalsIgnored ignored;
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, interpreter.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return spawned == ENOMEM ? ErrorCode::InsufficientMemory : ErrorCode::FileNotFound;
    ChildProcess child(pid);
    int status = child.wait();
    if (exitStatus) *exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return ErrorCode::None;
}

}  // namespace dos
