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

void waitAWhile() {
    if (pc::hasMachine()) {
        pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(PollMilliseconds));
        if (pc::machine().clockDriver()) return;  // the driver let the time pass
    }
    timespec pause{0, long(PollMilliseconds * 1'000'000)};
    ::nanosleep(&pause, nullptr);
}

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

    if (interpreterHook) interpreterHook(true);
    ErrorCode result = ErrorCode::None;
    {
        KeySignalsIgnored ignored;
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGQUIT);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t child = 0;
        int spawned = ::posix_spawnp(&child, interpreter.c_str(), nullptr, &attributes, argv.data(), environ);
        ::posix_spawnattr_destroy(&attributes);
        if (spawned != 0) {
            result = spawned == ENOMEM ? ErrorCode::InsufficientMemory : ErrorCode::FileNotFound;
        } else {
            int status = 0;
            for (;;) {
                pid_t done = ::waitpid(child, &status, WNOHANG);
                if (done == child) break;
                if (done < 0 && errno != EINTR) {
                    status = 0;
                    break;
                }
                waitAWhile();
            }
            if (exitStatus) *exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        }
    }
    if (interpreterHook) interpreterHook(false);
    return result;
}

}  // namespace dos
