/*
 * Installs callbacks in the DOS services that forward to one window front end, and takes them out
 * again on destruction. They hold a reference to the front end, so it must outlive this object.
 * The interpreter hook is called on both sides of a shell: first to suspend the window's keys and
 * put up a notice, then to resume.
 */
#include "platform/host/window/dos_hooks.h"

#include "platform/dos/environment.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_output.h"
#include "platform/host/window/front_end.h"

#include <unistd.h>

namespace host::window {

namespace {

// Long enough for any shell; resume() takes the notice away.
constexpr std::chrono::hours WhileTheShellRuns{24};
constexpr std::chrono::seconds NoTerminalNotice{4};

}  // namespace

std::string shellNotice(const std::string& programName, bool hasTerminal) {
    if (hasTerminal) return "The shell runs in the terminal " + programName + " was started from; exit there returns.";
    return "No shell here: " + programName + " was not started from a terminal.";
}

DosWindowHooks::DosWindowHooks(WindowFrontEnd& frontEnd, std::string programName) {
    dos::setStandardOutputSink(
        [&frontEnd](const char* data, size_t size) { return frontEnd.writeProgramOutput(data, size); });
    dos::setInterpreterHook([&frontEnd, programName](bool starting) {
        const bool hasTerminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
        if (!starting) {
            frontEnd.resume();
            // resume() has just cleared the notice, so this comes after it; a shell that ends at
            // once would otherwise leave nothing to read.
            if (!hasTerminal) frontEnd.showNotice(shellNotice(programName, false), NoTerminalNotice);
            return;
        }
        frontEnd.suspend();
        frontEnd.showNotice(shellNotice(programName, hasTerminal), WhileTheShellRuns);
    });
    exitHook_ = dos::addExitHook([&frontEnd] { frontEnd.stop(); });
}

DosWindowHooks::~DosWindowHooks() {
    dos::removeExitHook(exitHook_);
    dos::setInterpreterHook({});
    dos::setStandardOutputSink({});
}

}  // namespace host::window
