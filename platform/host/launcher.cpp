#include "platform/host/launcher.h"

#include "platform/bios/boot.h"
#include "platform/bios/time_of_day.h"
#include "platform/host/live/live_clock.h"
#include "platform/host/terminal/dos_hooks.h"
#include "platform/host/terminal/front_end.h"
#include "platform/pc/cpu.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace host {

namespace {

// The BIOS counts the time of day from midnight, local time.
uint32_t biosTimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t ms = uint32_t((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000u;
    return bios::ticksFromMilliseconds(ms);
}

// For the tests of the ways out: with QUELL_TEST_CRASH=1 the process crashes (SIGSEGV) half a
// second after the program has started, with the terminal taken and the machine thread running.
void crashSoonWhenAsked() {
    const char* crash = std::getenv("QUELL_TEST_CRASH");
    if (!crash || std::strcmp(crash, "1") != 0) return;
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::raise(SIGSEGV);
    }).detach();
}

}  // namespace

int runDosProgram(dos::ProgramMain programMain, int argc, char** argv, LaunchConfig config) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    bios::boot(machine, biosTimeOfDay());

    terminal::TerminalFrontEnd frontEnd(machine);
    terminal::StartResult started = frontEnd.start();
    if (!started.ok) {
        std::fprintf(stderr, "%s: %s\n", config.programName, started.message.c_str());
        return 1;
    }
    terminal::DosTerminalHooks hooks(frontEnd);

    LiveClock live(machine);
    // Said once, on the terminal's normal screen (shown when the program gives it back).
    live.setNoticeSink([&frontEnd, &config](const std::string& notice) {
        std::string line = std::string(config.programName) + ": " + notice + "\r\n";
        frontEnd.writeProgramOutput(line.data(), line.size());
    });
    // The screen is drawn when the page has changed, looked at where DOS code has just run.
    live.setAfterDosCode([&frontEnd] { frontEnd.pageMayHaveChanged(); });
    live.start();
    crashSoonWhenAsked();

    dos::ProgramArguments arguments(argc, argv);
    int code = dos::runProgram(programMain, arguments.texts());

    live.stop();
    frontEnd.stop();
    return code;
}

}  // namespace host
