#include "platform/host/launcher.h"

#include "platform/bios/boot.h"
#include "platform/bios/time_of_day.h"
#include "platform/host/live/live_clock.h"
#include "platform/host/terminal/dos_hooks.h"
#include "platform/host/terminal/front_end.h"
#include "platform/host/window/dos_hooks.h"
#include "platform/host/window/front_end.h"
#include "platform/pc/cpu.h"

#include <cctype>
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

// A notice for the terminal's normal screen in lines that fit the 80 columns of the DOS screen
// the programs show: the program's name in front, further lines indented under the text,
// broken between words (a word longer than a line is cut).
std::string noticeLines(const std::string& programName, const std::string& notice) {
    constexpr size_t Columns = 80;
    const std::string prefix = programName + ": ";
    const size_t width = prefix.size() < Columns / 2 ? Columns - prefix.size() : Columns / 2;
    std::string lines;
    size_t at = 0;
    while (at < notice.size()) {
        size_t length = notice.size() - at;
        if (length > width) {
            const size_t space = notice.rfind(' ', at + width);
            length = space != std::string::npos && space > at ? space - at : width;
        }
        lines += lines.empty() ? prefix : std::string(prefix.size(), ' ');
        lines.append(notice, at, length);
        lines += "\r\n";
        at += length;
        while (at < notice.size() && notice[at] == ' ') ++at;
    }
    return lines;
}

// The window's title: the program's name in capitals, as DOS named it.
std::string windowTitle(const char* programName) {
    std::string title = programName ? programName : "program";
    for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
    return title;
}

// Runs the program in a window of its own, with the live clock; false, with nothing run, when
// no window can be opened (said on standard error).
bool runInWindow(pc::Machine& machine, dos::ProgramMain programMain, int argc, char** argv,
                 const LaunchConfig& config, int& code) {
    window::WindowConfig windowConfig;
    windowConfig.title = windowTitle(config.programName);
    if (!config.closeKeys.empty()) windowConfig.closeKeys.assign(config.closeKeys.begin(), config.closeKeys.end());
    if (const char* shot = std::getenv("QUELL_WINDOW_SCREENSHOT")) windowConfig.screenshotPath = shot;
    if (const char* times = std::getenv("QUELL_WINDOW_KEY_TIMES")) windowConfig.keyTimesPath = times;
    window::WindowFrontEnd frontEnd(machine, windowConfig);
    terminal::StartResult started = frontEnd.start();
    if (!started.ok) {
        std::fprintf(stderr, "%s: no window: %s; the terminal shows the program instead.\n", config.programName,
                     started.message.c_str());
        return false;
    }
    window::DosWindowHooks hooks(frontEnd, config.programName);

    LiveClock live(machine);
    // Said at once: the terminal is free for it.
    live.setNoticeSink([&config](const std::string& notice) {
        const std::string lines = noticeLines(config.programName, notice);
        std::fputs(lines.c_str(), stderr);
    });
    live.start();
    crashSoonWhenAsked();

    dos::ProgramArguments arguments(argc, argv);
    code = dos::runProgram(programMain, arguments.texts());

    live.stop();
    frontEnd.stop();
    return true;
}

}  // namespace

FrontEndKind takeFrontEndChoice(int& argc, char** argv) {
    bool window = false;
    int kept = argc > 0 ? 1 : 0;
    for (int i = kept; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    if (kept < argc) argv[kept] = nullptr;
    argc = kept;
    const char* asked = std::getenv("QUELL_FRONT_END");
    if (asked && std::strcmp(asked, "window") == 0) window = true;
    return window ? FrontEndKind::Window : FrontEndKind::Terminal;
}

int runDosProgram(dos::ProgramMain programMain, int argc, char** argv, LaunchConfig config) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    bios::boot(machine, biosTimeOfDay());

    const FrontEndKind kind = config.frontEnd ? *config.frontEnd : takeFrontEndChoice(argc, argv);
    if (int code = 0; kind == FrontEndKind::Window && runInWindow(machine, programMain, argc, argv, config, code))
        return code;

    const char* hint = config.sizeNoticeHint ? config.sizeNoticeHint : "";
    terminal::TerminalFrontEnd frontEnd(machine, {.sizeNoticeHint = hint});
    terminal::StartResult started = frontEnd.start();
    if (!started.ok) {
        std::fprintf(stderr, "%s: %s\n", config.programName, started.message.c_str());
        return 1;
    }
    terminal::DosTerminalHooks hooks(frontEnd);

    LiveClock live(machine);
    // Said once, on the terminal's normal screen (shown when the program gives it back).
    live.setNoticeSink([&frontEnd, &config](const std::string& notice) {
        const std::string lines = noticeLines(config.programName, notice);
        frontEnd.writeProgramOutput(lines.data(), lines.size());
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
