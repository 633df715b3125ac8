#pragma once
// An X server of a test's own (Xvfb on a display number no other server holds), programs
// started on it with their own environment, and keys typed with xdotool. Every process
// started here is ended and reaped when its object ends.

#include <string>
#include <vector>

namespace host::window::testing {

// Whether Xvfb and xdotool are installed; otherwise `missing` names what is not.
bool xvfbAvailable(std::string& missing);

class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    // Runs xdotool with the arguments on this display; its standard output.
    std::string xdotool(const std::vector<std::string>& arguments, int* exitCode = nullptr);
    // The id of the window whose name is `title` (waiting up to `limitMs`); empty if none.
    std::string waitForWindow(const std::string& title, int limitMs = 5000);
    // Sends the window manager's close request (the close button) to the window.
    bool closeWindow(const std::string& window);

private:
    int pid_ = -1;
    std::string display_;
};

// A program on the display, standard input from /dev/null, its output kept in files.
class Program {
public:
    Program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int pid() const { return pid_; }
    // Waits up to `limitMs` for the program to end; its exit code, or -1 if it still runs.
    int waitForExit(int limitMs);
    std::string standardError() const;

private:
    int pid_ = -1;
    std::string errorFile_;
};

}  // namespace host::window::testing
