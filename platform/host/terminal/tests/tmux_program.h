#pragma once
// One of this project's programs started in a tmux session from a scratch folder, for the
// programs' tests of the real binary: the exit code goes to the file "exit-code" in the folder,
// and the pane stays open afterwards to show the terminal's normal screen. A fixture derives
// from it (or holds one) and skips its tests when `missing` names a reason.

#include "platform/host/terminal/tests/tmux_session.h"

#include <memory>
#include <string>

namespace host::terminal::testing {

class TmuxProgram {
public:
    // `program` is the binary's path; the pane is `columns` x `rows`.
    TmuxProgram(std::string program, int columns, int rows);

    // Why the program cannot run in tmux ("no tmux", "quiro is not built"), or nothing.
    std::string missing() const;

    // Starts the program in `folder` with the arguments, under `env` with the environment
    // settings given (SDL's dummy sound device unless told otherwise).
    void start(const std::string& folder, const std::string& arguments,
               const std::string& environment = "SDL_AUDIODRIVER=dummy");
    std::string screen();
    void press(const std::string& keys);
    // Waits until the screen shows `text`; after a generous while the test fails with the screen.
    bool waitFor(const std::string& text);
    // Waits until the screen no longer shows `text`, likewise.
    bool waitUntilGone(const std::string& text);
    // The program's exit code once it has ended (-1 if it does not end within a generous while).
    int exitCode();
    // The pane's alternate screen, cursor shown and application keypad flags, as "0 1 0".
    std::string modes();

private:
    std::string program_;
    int columns_;
    int rows_;
    std::string folder_;
    std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace host::terminal::testing
