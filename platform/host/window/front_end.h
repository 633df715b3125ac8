#pragma once
// The window front end: the emulated PC's text screen in a window of its own (SDL2), drawn
// with the PC's font, and the keyboard's physical keys as the PC keyboard's scan codes.
//
// One thread of its own owns the window (SDL's video and events stay on it):
//   about 60 times a second it holds the CPU just long enough to copy the text page and the
//   cursor, and draws a new picture only when something shown changed (a cell, the cursor,
//   a blink phase of what blinks, the window's size);
//   in between it waits for the window's events: keys go to the keyboard controller at once
//   (window_keyboard.h, paced by the key feed), Alt+Enter switches full screen, the close
//   button types the program's own quit keys. After a key it looks at the page every 2 ms
//   until the key's effect shows, so that the effect is on screen before the next frame.
// The picture keeps the 4:3 shape of a PC monitor: 640 x 400 dots shown 640·n x 480·n, with
// n the largest whole number that fits, centred on black (a window smaller than 640 x 480
// gets the picture scaled down to fit).
//
// The program's standard output goes straight to the process's own, and the command
// interpreter gets the terminal the program was started from (dos_hooks.h): meanwhile the
// window lets go of its keys and says where the shell is, or that there is no terminal.
//
// With QUELL_WINDOW_SCREENSHOT set to a file name, SIGUSR1 makes the window write its picture
// there as a PNG (for tests and documentation).

#include "platform/host/terminal/front_end.h"
#include "platform/host/terminal/key_feed.h"
#include "platform/host/window/page_painter.h"
#include "platform/host/window/pc_font.h"
#include "platform/host/window/window_keyboard.h"
#include "platform/pc/pc_keys.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pc {
class Machine;
}

namespace host::window {

struct WindowConfig {
    std::string title = "Quellarion";
    // The program's quit: the keys typed, one stroke each, when the window's close button is
    // pressed.
    std::vector<pc::PcKey> closeKeys = {pc::PcKey::Escape};
    std::string fontFolder = consoleFontFolder();
    int framesPerSecond = 60;
    std::string screenshotPath = {};
    // With a file name: for each key pressed, the milliseconds from the key's event to the
    // first picture after it that shows a change of the page, one line each (a measurement).
    std::string keyTimesPath = {};
};

class WindowFrontEnd {
public:
    WindowFrontEnd(pc::Machine& machine, WindowConfig config);
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Reads the fonts and opens the window; fails, with the reason in plain words, when there
    // is no display or no font, and leaves nothing open then.
    terminal::StartResult start();
    // Closes the window and ends its thread. Safe to call more than once, from any thread.
    void stop();

    // While another program has the terminal (the command interpreter): keys held are let
    // go, the window's keys are not passed on, and a notice says where the shell is.
    void suspend();
    void resume();

    // A line of the window's own over the bottom row, for a while.
    void showNotice(std::string text, std::chrono::milliseconds duration);

    // The program's standard output (code page bytes), written to the process's standard
    // output as UTF-8. Returns `size`.
    size_t writeProgramOutput(const char* data, size_t size);

    bool running() const { return running_; }

private:
    struct Sdl;

    void run();
    bool open(std::string& error);
    void close();
    void loop();
    void handleEvents(uint64_t nowMs);
    void pass(std::vector<Stroke>& strokes);
    void frame(uint64_t nowMs, bool screenshot);
    void show(bool all);
    void saveScreenshot();
    void toggleFullScreen();
    void typeCloseKeys();
    uint64_t millisecondsNow() const;

    pc::Machine& machine_;
    WindowConfig config_;
    PcFont font16_, font8_;
    PagePainter painter_;
    WindowKeyboard keyboard_;
    terminal::KeyFeed feed_;
    std::unique_ptr<Sdl> sdl_;

    std::thread thread_;
    std::mutex startMutex_;
    std::condition_variable started_;
    bool startDone_ = false;
    std::string startError_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<bool> releaseKeys_{false};

    std::mutex noticeMutex_;
    std::string noticeText_;
    std::chrono::steady_clock::time_point noticeUntil_{};

    std::chrono::steady_clock::time_point startTime_;
    // The SDL time of a key pressed whose effect is not shown yet (for keyTimesPath).
    std::optional<uint32_t> keyPressedAt_;
    // Until when the page is looked at closely after a key (milliseconds since the start).
    uint64_t keyWatchUntil_ = 0;
    bool fullScreen_ = false;
};

}  // namespace host::window
