#pragma once
// Connects the window front end to the DOS services for as long as this object lives: the
// program's standard output goes to the process's standard output, the command interpreter
// runs in the terminal the program was started from (the window lets go of the keys meanwhile
// and says so, or says that there is no terminal for it), and the program's end closes the
// window (an exit hook).

#include <string>

namespace host::window {

class WindowFrontEnd;

class DosWindowHooks {
public:
    DosWindowHooks(WindowFrontEnd& frontEnd, std::string programName);
    ~DosWindowHooks();
    DosWindowHooks(const DosWindowHooks&) = delete;
    DosWindowHooks& operator=(const DosWindowHooks&) = delete;

private:
    int exitHook_;
};

// The window's line while the command interpreter runs: where the shell is, or that there is
// no terminal to run it in.
std::string shellNotice(const std::string& programName, bool hasTerminal);

}  // namespace host::window
