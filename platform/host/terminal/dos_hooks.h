#pragma once
// Connects the front end to the DOS services for as long as this object lives: the program's
// standard output goes to the terminal's normal screen, the command interpreter gets the
// terminal in its normal state (suspend before, resume after), and the program's end gives the
// terminal back (an exit hook).

namespace host::terminal {

class TerminalFrontEnd;

class DosTerminalHooks {
public:
    explicit DosTerminalHooks(TerminalFrontEnd& frontEnd);
    ~DosTerminalHooks();
    DosTerminalHooks(const DosTerminalHooks&) = delete;
    DosTerminalHooks& operator=(const DosTerminalHooks&) = delete;

private:
    int exitHook_;
};

}  // namespace host::terminal
