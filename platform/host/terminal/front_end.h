#pragma once
// The terminal front end: the emulated PC's text screen on the terminal, and the terminal's
// keys as the PC keyboard's scan codes.
//
// Two threads of its own, both running while the front end owns the terminal:
//             and the cursor, then draws what changed (one write per frame, none when nothing
//             did), and sleeps until the next frame is due;
//   input     reads the terminal, decodes its bytes into keys (with the Ctrl+G prefix for the
//             keys the desktop keeps, key_prefix.h) and queues their scan codes at the keyboard
//             controller (which takes them from any thread), a stroke at a time.
// The program itself runs on its own thread (or with the live clock's machine thread); the
// front end never runs DOS code.
//
// The terminal is given back intact on every way out: stop(), the DOS program's exit (see
// dos_hooks.h), exit() from anywhere, the terminating signals and the crashes
// (terminal_restore.h). suspend() and resume() hand it to another program for a while (the
// command interpreter) and take it back with a full redraw.

#include "platform/host/terminal/code_page.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/key_feed.h"
#include "platform/host/terminal/key_prefix.h"
#include "platform/host/terminal/scan_code_encoder.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/screen_snapshot.h"
#include "platform/host/terminal/terminal_profile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace pc {
class Machine;
}

namespace host::terminal {

struct FrontEndConfig {
    CodePage codePage = CodePage::Cp437;
    int framesPerSecond = 60;
    bool kittyKeyboard = true;  // use the kitty keyboard protocol where the terminal has it
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    // The program's line on how to quit, shown with the notice on a terminal too small for
    // its page (the keys go on working meanwhile).
    std::string sizeNoticeHint = {};
};

struct StartResult {
    bool ok = false;
    std::string message;  // why not, in plain words
};

class TerminalFrontEnd {
public:
    explicit TerminalFrontEnd(pc::Machine& machine, FrontEndConfig config = {});
    ~TerminalFrontEnd();
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    // Takes the terminal and starts drawing and reading. Fails, changing nothing, when standard
    // input or output is not a terminal, or the terminal cannot place its cursor.
    StartResult start();
    // Gives the terminal back and ends the threads; what the program wrote to standard output
    // meanwhile appears on the normal screen. Safe to call more than once.
    void stop();

    // Hands the terminal over: the normal screen, cooked mode, the cursor shown, keys not read
    // (keys still down on the PC are released). resume() takes it again and redraws it all.
    // They fit the DOS command interpreter's hook: suspend before, resume after.
    void suspend();
    void resume();

    bool running() const { return state_ == State::Running; }
    // Whether the terminal reports keys with the kitty protocol (known shortly after start).
    bool kittyKeyboard() const { return kittyPushed_; }

    // Called with the CPU held by a thread that has run DOS code and is about to let the CPU go
    // (the live clock calls it at the program's wait points and after each step of the
    // machine). Once a frame's time has come, the page is compared here with the one handed on
    // last; only a page that changed is copied and wakes the refresh thread.
    void pageMayHaveChanged();

    // The program's standard output (code page bytes). While the front end owns the screen the
    // text is kept and written to the normal screen when the front end gives the terminal back
    // (suspend or stop); otherwise it is written at once. Returns `size`.
    size_t writeProgramOutput(const char* data, size_t size);

private:
    enum class State { Stopped, Running, Suspended };

    void takeTerminal();
    void giveBackTerminal();
    void armRestore();
    void startThreads();
    void stopThreads();
    void refreshLoop();
    void inputLoop();
    void retakeAfterStop();
    void handleInput(const char* bytes, size_t size);
    void deliverKeys();
    void send(std::string_view bytes);
    void flushProgramOutput();

    pc::Machine& machine_;
    FrontEndConfig config_;
    TerminalProfile profile_;
    termios userSettings_{};
    std::atomic<State> state_{State::Stopped};

    std::thread refresh_, input_;
    std::atomic<bool> stopping_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    int stopPipe_[2] = {-1, -1};

    std::mutex outputMutex_;  // one writer at a time on the terminal
    ScreenRenderer renderer_;  // refresh thread
    ScreenSnapshot screen_;    // refresh thread: the page it draws
    // The page as handed on last, and when it is next looked at: whoever holds the CPU.
    ScreenSnapshot looked_;
    int64_t nextLookNs_ = 0;
    std::atomic<bool> watched_{false};  // pageMayHaveChanged() is called
    // A page handed on to the refresh thread (wakeMutex_).
    ScreenSnapshot handed_;
    bool hasHanded_ = false;
    std::atomic<bool> redrawAll_{false};
    KeyDecoder decoder_;       // input thread
    KeyPrefix prefix_;         // input thread
    ScanCodeEncoder encoder_;  // input thread
    KeyFeed feed_;             // input thread
    std::atomic<bool> numLock_{false};
    std::atomic<bool> kittyPushed_{false};

    std::mutex programOutputMutex_;
    std::string programOutput_;
};

}  // namespace host::terminal
