#include "platform/dos/program.h"

#include "platform/dos/drive.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace dos {

namespace {

struct ExitHook {
    int id;
    std::function<void()> run;
};

std::vector<ExitHook> exitHooks;
int nextHookId = 1;

// The program runs started by runProgram, innermost last (the count of exit hooks that were
// there before each), and the thread they run on.
std::vector<size_t> runHookMarks;
std::thread::id runThread;

// Thrown only by exitProgram and caught only by runProgram: the way back from a program's end
// to the runner that started it. Neither programs nor the engine see it.
struct ProgramEnded {
    int code;
};

// Runs the hooks added after the first `keep`, newest first; hooks added meanwhile run too.
void runExitHooks(size_t keep) {
    while (exitHooks.size() > keep) {
        std::function<void()> hook = std::move(exitHooks.back().run);
        exitHooks.pop_back();
        if (hook) hook();
    }
}

void setArguments(std::vector<std::string>& texts, std::vector<char*>& pointers) {
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
}

}  // namespace

int addExitHook(std::function<void()> hook) {
    int id = nextHookId++;
    exitHooks.push_back({id, std::move(hook)});
    return id;
}

void removeExitHook(int id) {
    for (size_t i = 0; i < exitHooks.size(); ++i) {
        if (exitHooks[i].id != id) continue;
        exitHooks.erase(exitHooks.begin() + long(i));
        for (size_t& mark : runHookMarks)
            if (i < mark) --mark;
        return;
    }
}

void exitProgram(int code) {
    if (!runHookMarks.empty() && std::this_thread::get_id() == runThread) {
        runExitHooks(runHookMarks.back());
        throw ProgramEnded{code & 0xFF};
    }
    runExitHooks(0);
    std::fflush(nullptr);
    std::exit(code & 0xFF);
}

// The bookkeeping of one run, undone however the run ends: by a return, by exitProgram, or by
// an exception of the test harness that unwinds the program (a scripted run that is over).
class RunScope {
public:
    RunScope() : hooksBefore_(exitHooks.size()), outerThread_(runThread) {
        runThread = std::this_thread::get_id();
        runHookMarks.push_back(hooksBefore_);
    }
    ~RunScope() {
        size_t keep = runHookMarks.back();
        runHookMarks.pop_back();
        runThread = outerThread_;
        runExitHooks(keep);
        std::fflush(nullptr);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    size_t hooksBefore_;
    std::thread::id outerThread_;
};

int runProgram(ProgramMain main, const std::vector<std::string>& arguments) {
    std::vector<std::string> texts = arguments;
    if (texts.empty()) texts.emplace_back("PROGRAM");
    std::vector<char*> pointers;
    setArguments(texts, pointers);

    RunScope run;
    try {
        return main(int(texts.size()), pointers.data()) & 0xFF;
    } catch (const ProgramEnded& ended) {
        return ended.code;
    }
}

bool isHostPathArgument(const char* argument) {
    if (!argument || argument[0] != '/') return false;
    struct stat info;
    if (::stat(argument, &info) == 0) return true;
    // A further '/' before any '=' makes a path, found or not; after an '=' it belongs to the
    // switch's value ("/S=ls /tmp").
    for (const char* p = argument + 1; *p && *p != '='; ++p)
        if (*p == '/') return true;
    return false;
}

ProgramArguments::ProgramArguments(int argc, char** argv) {
    for (int i = 0; i < argc && argv[i]; ++i) {
        if (i > 0 && isHostPathArgument(argv[i]))
            texts_.push_back(dosPathFromHost(argv[i]));
        else
            texts_.emplace_back(argv[i]);
    }
    setArguments(texts_, pointers_);
}

}  // namespace dos
