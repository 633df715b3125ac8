/*
 * Shows the machine's text page on a terminal and feeds the terminal's keys to the machine, with
 * one thread for each direction. The machine thread hands changed pages to the refresh thread
 * under wakeMutex_; when none was handed over, that thread takes the CPU and copies the page
 * itself. The input thread decodes bytes into key events, encodes them and queues the codes for
 * the keyboard. The terminal is taken before the threads start and given back after they are
 * joined. Program output is kept while the front end runs and written once the normal screen is
 * back.
 */
#include "platform/host/terminal/front_end.h"

#include "platform/host/stop_at_exit.h"
#include "platform/host/terminal/screen_snapshot.h"
#include "platform/host/terminal/terminal_modes.h"
#include "platform/host/terminal/terminal_restore.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu_lock.h"
#include "platform/pc/machine.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <vector>

namespace host::terminal {

namespace {

// Program output kept while the screen is taken; beyond this the oldest goes.
constexpr size_t MaxKeptOutput = 1 << 20;
// A page found unchanged is looked at again this much later at the soonest.
constexpr int64_t RelookNs = 2'000'000;
// While the page is watched, the refresh thread looks at it itself this often all the same
// (it is handed nothing while the program keeps the CPU; a resize is noticed here).
constexpr auto WatchedLook = std::chrono::milliseconds(100);

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool numLockOn(const pc::Machine& machine) {
    return (machine.memory.readByte(pc::bda::Segment, pc::bda::KeyboardFlags) & pc::bda::NumLock) != 0;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(pc::Machine& machine, FrontEndConfig config)
    : machine_(machine),
      config_(config),
      profile_(TerminalProfile::fromTerm(std::getenv("TERM"))),
      renderer_(profile_, config.codePage),
      decoder_(profile_, config.codePage),
      feed_(machine.keyboard) {
    renderer_.setSizeNoticeHint(config.sizeNoticeHint);
}

TerminalFrontEnd::~TerminalFrontEnd() { stop(); }

// Does nothing and reports success when running or suspended. The checks and the reading of the
// user's settings come before any change, so a failed start leaves the terminal as it was.
StartResult TerminalFrontEnd::start() {
    if (state_ != State::Stopped) return {true, {}};
    if (!isatty(config_.inputFd)) return {false, "standard input is not a terminal"};
    if (!isatty(config_.outputFd)) return {false, "standard output is not a terminal"};
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) return {false, "the terminal (TERM=dumb) cannot place its cursor"};
    if (tcgetattr(config_.inputFd, &userSettings_) != 0)
        return {false, std::string("the terminal's settings cannot be read: ") + std::strerror(errno)};

    installTerminalSignalHandlers();
    stopAtExit(this, [this] { stop(); });
    takeTerminal();
    startThreads();
    state_ = State::Running;
    return {true, {}};
}

// From Suspended the threads are already joined and the terminal is already back, so only the kept
// output and the exit registration remain to be dealt with.
void TerminalFrontEnd::stop() {
    State state = state_;
    if (state == State::Stopped) return;
    if (state == State::Running) {
        stopThreads();
        giveBackTerminal();
    }
    // Changed before the flush: writeProgramOutput() tests the state under the flush's mutex, so
    // text is either kept in time to be flushed or written directly.
    state_ = State::Stopped;
    flushProgramOutput();
    forgetStopAtExit(this);
}

void TerminalFrontEnd::suspend() {
    if (state_ != State::Running) return;
    stopThreads();
    feed_.flush();
    // Keys the encoder still counts as down get their release codes now, since the input thread is
    // stopped and will not see the real releases while another program has the terminal.
    std::vector<uint8_t> releases;
    encoder_.releaseAll(releases);
    feed_.add(std::move(releases));
    feed_.flush();
    giveBackTerminal();
    state_ = State::Suspended;
    flushProgramOutput();
}

void TerminalFrontEnd::resume() {
    if (state_ != State::Suspended) return;
    // The other program may have changed the settings: these are the ones to give back.
    tcgetattr(config_.inputFd, &userSettings_);
    takeTerminal();
    startThreads();
    state_ = State::Running;
}

// The sequence depends on kittyPushed_, so this has to be called again whenever that flag changes.
void TerminalFrontEnd::armRestore() {
    armTerminalRestore(config_.inputFd, config_.outputFd, userSettings_, giveBackSequence(profile_, kittyPushed_));
}

void TerminalFrontEnd::takeTerminal() {
    kittyPushed_ = false;
    // A fresh decoder and prefix state, so that half a key sequence left from before a suspend
    // does not join with the first new bytes.
    decoder_ = KeyDecoder(profile_, config_.codePage);
    prefix_ = KeyPrefix();
    termios raw = rawSettings(userSettings_);
    tcsetattr(config_.inputFd, TCSANOW, &raw);
    // Armed before the screen is switched, so the way back is in place by the time the terminal
    // changes.
    armRestore();
    send(takeSequence(profile_, config_.kittyKeyboard));
    renderer_.invalidate();
}

void TerminalFrontEnd::giveBackTerminal() {
    std::lock_guard lock(outputMutex_);
    restoreTerminalNow();
}

void TerminalFrontEnd::send(std::string_view bytes) {
    std::lock_guard lock(outputMutex_);
    // After a signal gave the terminal back, nothing more reaches it.
    if (terminalTaken()) writeAll(config_.outputFd, bytes);
}

void TerminalFrontEnd::startThreads() {
    stopping_ = false;
    if (pipe(stopPipe_) != 0) stopPipe_[0] = stopPipe_[1] = -1;
    for (int fd : stopPipe_)
        if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    refresh_ = std::thread([this] { refreshLoop(); });
    input_ = std::thread([this] { inputLoop(); });
}

// The two threads sleep in different places: the refresh thread on the condition variable, the
// input thread in poll(). Hence both a notify and a byte in the pipe.
void TerminalFrontEnd::stopThreads() {
    {
        // The mutex matters although the flag is atomic: set between the refresh thread's test and
        // its sleep, the flag would go unnoticed until the wait ran out.
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (stopPipe_[1] >= 0) {
        char c = 's';
        ssize_t ignored = ::write(stopPipe_[1], &c, 1);
        (void)ignored;
    }
    {
        // The refresh thread may be waiting for the CPU to copy the page; joining it while this
        // thread held the CPU would never end.
        pc::CpuLetGo letGo(machine_.cpu);
        if (refresh_.joinable()) refresh_.join();
        if (input_.joinable()) input_.join();
    }
    for (int& fd : stopPipe_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// The caller must hold the CPU: it guards both the video page and looked_, which refreshLoop()
// also writes under the CPU. Most of the cost is avoided by returning early until nextLookNs_.
void TerminalFrontEnd::pageMayHaveChanged() {
    if (state_ != State::Running) return;
    watched_.store(true, std::memory_order_relaxed);
    const int64_t now = steadyNanoseconds();
    if (now < nextLookNs_) return;
    numLock_ = numLockOn(machine_);
    if (sameScreen(machine_.video, looked_)) {
        nextLookNs_ = now + RelookNs;
        return;
    }
    copyScreen(machine_.video, looked_);
    {
        std::lock_guard lock(wakeMutex_);
        // A page not yet fetched is overwritten, so a slow terminal skips to the newest page
        // instead of working through a queue.
        handed_ = looked_;
        hasHanded_ = true;
    }
    wake_.notify_all();
    // After a change the next look waits a whole frame: at 60 frames per second, 16,666,666 ns.
    // The max() turns a rate of zero or less into one frame per second and avoids dividing by
    // zero.
    nextLookNs_ = now + 1'000'000'000 / std::max(config_.framesPerSecond, 1);
}

void TerminalFrontEnd::refreshLoop() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1'000'000 / std::max(config_.framesPerSecond, 1));
    auto next = Clock::now();
    bool sizeKnown = false;
    bool handed = false;
    while (!stopping_) {
        if (takeResizeNotice() || !sizeKnown) {
            TerminalSize size = terminalSize(config_.outputFd);
            // A terminal that cannot tell its size is taken to have room for the page.
            if (size.columns <= 0 || size.rows <= 0) size = {PageColumns, MaxPageRows};
            renderer_.setTerminalSize(size);
            sizeKnown = true;
        }
        // Read and cleared in one step, so a request that arrives while this frame is drawn stays
        // set for the next pass.
        if (redrawAll_.exchange(false)) renderer_.invalidate();

        if (!handed) {
            // The CPU is held for the copy alone; drawing and writing to the terminal happen after
            // it is released, so a slow terminal does not hold up the program.
            pc::CpuScope cpu(machine_.cpu);
            copyScreen(machine_.video, screen_);
            looked_ = screen_;
            numLock_ = numLockOn(machine_);
        }
        const std::string& frame = renderer_.frame(screen_);
        if (!frame.empty()) send(frame);

        auto now = Clock::now();
        if (watched_.load(std::memory_order_relaxed)) {
            next = now + WatchedLook;
        } else {
            next += period;
            if (next < now) next = now;  // fell behind (the CPU was busy): no burst of frames
        }
        std::unique_lock lock(wakeMutex_);
        // A page handed over while the last frame was being written already makes the condition
        // true, so there is no sleep. If the time runs out instead, handed is false and the next
        // pass copies the page itself.
        wake_.wait_until(lock, next, [this] { return stopping_.load() || hasHanded_ || redrawAll_.load(); });
        handed = hasHanded_;
        if (handed) {
            screen_ = handed_;
            hasHanded_ = false;
        }
    }
}

void TerminalFrontEnd::inputLoop() {
    using Clock = std::chrono::steady_clock;
    // While strokes wait for the keyboard controller, look again this often.
    constexpr int FeedPollMs = 2;
    char buffer[4096];
    Clock::time_point lastInput = Clock::now();
    while (!stopping_) {
        pollfd fds[3] = {
            {config_.inputFd, POLLIN, 0},
            {stopPipe_[0], POLLIN, 0},
            {continueNoticeFd(), POLLIN, 0},
        };
        // -1 sleeps until something arrives. With 20 ms left for an unfinished escape sequence and
        // strokes waiting in the feed, the smaller value, 2 ms, is used.
        int timeout = -1;
        if (decoder_.pending()) {
            auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput).count();
            timeout = std::max(0, EscapeTimeoutMs - int(waited));
        }
        if (feed_.waiting()) timeout = timeout < 0 ? FeedPollMs : std::min(timeout, FeedPollMs);
        int n = poll(fds, 3, timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (stopping_ || (fds[1].revents & POLLIN)) break;
        if (fds[2].revents & POLLIN) retakeAfterStop();
        // Looked at before the hang-up flags, so bytes that came in ahead of a hang-up are still
        // read.
        if (fds[0].revents & POLLIN) {
            ssize_t got = read(config_.inputFd, buffer, sizeof buffer);
            if (got > 0) {
                lastInput = Clock::now();
                handleInput(buffer, size_t(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                break;  // the terminal is gone
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            break;
        }
        // Nothing more came in time: what the decoder holds back was typed as it is (Esc).
        if (decoder_.pending() && Clock::now() - lastInput >= std::chrono::milliseconds(EscapeTimeoutMs)) {
            decoder_.timeout();
            deliverKeys();
        }
        // Runs on timeouts too, which is how strokes left waiting move on when no new input comes.
        feed_.pump();
    }
}

void TerminalFrontEnd::retakeAfterStop() {
    // The process continues after a stop: the terminal is taken again and all redrawn.
    char drain[16];
    // Empties the descriptor, so several notices lead to one retake. It has to be non-blocking, or
    // the last read would hang.
    while (read(continueNoticeFd(), drain, sizeof drain) > 0) {
    }
    {
        // Held over the whole retake so that no frame gets in between; writeAll() is used because
        // send() would lock this mutex again.
        std::lock_guard lock(outputMutex_);
        termios raw = rawSettings(userSettings_);
        tcsetattr(config_.inputFd, TCSANOW, &raw);
        armRestore();
        writeAll(config_.outputFd, takeSequence(profile_, false));
        if (kittyPushed_) writeAll(config_.outputFd, KittyPush);
    }
    {
        std::lock_guard lock(wakeMutex_);
        // The renderer is used by the refresh thread, so the input thread asks for the redraw
        // instead of invalidating it here.
        redrawAll_ = true;
    }
    wake_.notify_all();
}

void TerminalFrontEnd::handleInput(const char* bytes, size_t size) {
    decoder_.feed(std::string_view(bytes, size));
    // The kitty mode is pushed once, after the terminal has answered that it knows it. The restore
    // is then armed again to cover the push.
    if (decoder_.takeKittyFlagsReply() && config_.kittyKeyboard && !kittyPushed_) {
        send(KittyPush);
        kittyPushed_ = true;
        decoder_.setKittyEvents(true);
        armRestore();
    }
    decoder_.takeDeviceAttributesReply();
    deliverKeys();
}

void TerminalFrontEnd::deliverKeys() {
    std::vector<KeyEvent> events;
    for (const KeyEvent& event : decoder_.takeEvents()) prefix_.filter(event, events);
    // Uses the NumLock state last copied from the machine's memory, so the input thread need not
    // take the CPU for a key.
    encoder_.setNumLock(numLock_);
    for (const KeyEvent& event : events) {
        std::vector<uint8_t> codes;
        encoder_.encode(event, codes);
        feed_.add(std::move(codes));
    }
    feed_.pump();
}

size_t TerminalFrontEnd::writeProgramOutput(const char* data, size_t size) {
    std::string text = textToUtf8(config_.codePage, std::string_view(data, size));
    std::lock_guard lock(programOutputMutex_);
    if (state_ == State::Running) {
        programOutput_ += text;
        // Drops from the front: at 1,048,600 bytes, the first 24 go and 1,048,576 stay.
        if (programOutput_.size() > MaxKeptOutput) programOutput_.erase(0, programOutput_.size() - MaxKeptOutput);
    } else {
        writeAll(config_.outputFd, text);
    }
    return size;
}

void TerminalFrontEnd::flushProgramOutput() {
    std::lock_guard lock(programOutputMutex_);
    if (programOutput_.empty()) return;
    writeAll(config_.outputFd, programOutput_);
    programOutput_.clear();
}

}  // namespace host::terminal
