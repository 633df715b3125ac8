#pragma once
// The program as DOS runs it: its command line, its exit hooks and its end.
//
// A program ends through exitProgram (or by returning from main in runProgram). The exit hooks
// restore what the platform changed for the program (the terminal, above all). In a real run
// the process then ends with std::exit; a program started by runProgram (scripted tests) comes
// back to runProgram instead, which returns the exit code.

#include <functional>
#include <string>
#include <vector>

namespace dos {

// Exit hooks run in the reverse order of their adding, each once, at the program's end. An id
// for removeExitHook.
int addExitHook(std::function<void()> hook);
void removeExitHook(int id);

// Runs the exit hooks and ends the program with `code` (0..255 as DOS passes it on).
[[noreturn]] void exitProgram(int code);

using ProgramMain = int (*)(int argc, char** argv);

// Runs a program's main on the calling thread with the given arguments (the first is the
// program's name) and returns its exit code (0..255) once it returns or calls exitProgram. The
// exit hooks added during the run are run at its end; the arguments are the program's to change.
int runProgram(ProgramMain main, const std::vector<std::string>& arguments);
template <typename... Texts>
int runProgram(ProgramMain main, const Texts&... arguments) {
    return runProgram(main, std::vector<std::string>{std::string(arguments)...});
}

// A host path must not turn into a switch: true for an argument that starts with '/' and names
// an existing host path, or holds a further '/' before any '=' ("/songs/typo/x.qsg" is a path
// whether it exists or not; "/S", "/O5" and "/S=ls /tmp" stay switches).
bool isHostPathArgument(const char* argument);

// The command line a program receives: the host's arguments, with each host path argument in
// DOS form ("/home/u/song.qsg" becomes "C:\home\u\song.qsg").
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return int(texts_.size()); }
    char** values() { return pointers_.data(); }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace dos
