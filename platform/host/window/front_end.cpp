/*
 * Shows the emulated machine's text page in an SDL window and turns key events into strokes for
 * its keyboard. start() launches a thread that opens the window, reports the result and then stays
 * in loop() until stop() ends it. Each turn waits for an event or the nearest deadline, handles
 * input, feeds strokes and, when a picture is due, copies the page under the CPU lock and paints
 * the copy. Calls from other threads reach the loop through atomic flags, the notice mutex and a
 * pushed SDL event.
 */
#include "platform/host/window/front_end.h"

#include "platform/host/stop_at_exit.h"
#include "platform/host/terminal/code_page.h"
#include "platform/host/terminal/screen_snapshot.h"
#include "platform/host/window/png_file.h"
#include "platform/pc/cpu_lock.h"
#include "platform/pc/machine.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

namespace host::window {

namespace {

// The 4:3 shape of the monitor the 640 x 400 dots fill.
constexpr int ShownWidth = 640, ShownHeight = 480;
// While strokes wait for the keyboard controller, look again this often.
constexpr uint64_t FeedPollMs = 2;
// After a key, the page is looked at this often until it changes (for at most KeyWatchMs), so
// that the key's effect is shown as soon as the program has made it, not at the next frame.
constexpr uint64_t KeyWatchPollMs = 2;
constexpr uint64_t KeyWatchMs = 50;

// A signal handler may do very little, so it just sets this flag; loop() takes it with an
// exchange, and several signals before one turn give one picture.
std::atomic<bool> screenshotAsked{false};

void askScreenshot(int) { screenshotAsked = true; }

// The first character of UTF-8 text; 0 for none.
char32_t firstCharacter(const char* text) {
    const auto lead = uint8_t(text[0]);
    if (lead < 0x80) return lead;
    // The lead byte's high bits give the length. For 0xC3 0xA9 it is 2, the mask 0x7F >> 2 leaves
    // 3, and 3 << 6 | 0x29 makes 0xE9.
    const int length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0) return 0;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = uint8_t(text[i]);
        // The terminating zero fails this test too, so text cut short is not read past its end.
        if ((next & 0xC0) != 0x80) return 0;
        c = c << 6 | (next & 0x3F);
    }
    return c;
}

// The layout's own character for a key, unshifted; 0 for a key without one.
char32_t keyCharacter(const SDL_Keysym& key) {
    // SDL sets the mask bit for keys such as the arrows; Enter, Escape and Delete have control
    // codes and give 0 as well.
    return (key.sym & SDLK_SCANCODE_MASK) || key.sym < 0x20 || key.sym == 0x7F ? 0 : char32_t(key.sym);
}

// The largest picture of whole multiples of 640 x 480 that fits, centred; scaled down to fit a
// smaller window.
SDL_Rect pictureBox(int width, int height) {
    // A window of 1500 x 1000 gives min(2, 2) = 2, so a box of 1280 x 960 at (110, 20).
    const int scale = std::min(width / ShownWidth, height / ShownHeight);
    int w = ShownWidth * scale, h = ShownHeight * scale;
    // A window of 400 x 400 gives scale 0; the width becomes min(400, 533) = 400 and the height
    // 300, with 50 black lines above and below.
    if (scale < 1) {
        w = std::min(width, height * ShownWidth / ShownHeight);
        h = w * ShownHeight / ShownWidth;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace

struct WindowFrontEnd::Sdl {
    SDL_Window* window = nullptr;
    // The whole window painted anew (a new size, shown again, full screen).
    bool repaintAll = true;
    std::vector<uint32_t> row;        // one scaled row of dots
    std::vector<int> sourceColumn;    // the picture's column each column of the box shows
};

// The fonts are still empty here; start() loads them into these members before the thread begins
// to paint.
WindowFrontEnd::WindowFrontEnd(pc::Machine& machine, WindowConfig config)
    : machine_(machine),
      config_(std::move(config)),
      painter_(font16_, font8_),
      feed_(machine.keyboard),
      sdl_(std::make_unique<Sdl>()) {}

WindowFrontEnd::~WindowFrontEnd() { stop(); }

terminal::StartResult WindowFrontEnd::start() {
    if (running_) return {true, {}};
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return {false, "there is no display (DISPLAY is not set)"};
    std::string error;
    if (!loadPcFont(config_.fontFolder, 16, font16_, error) || !loadPcFont(config_.fontFolder, 8, font8_, error))
        return {false, error + " (the console fonts come with the package console-data)"};

    // Asked for before the window shows, so that no early signal ends the process.
    if (!config_.screenshotPath.empty()) std::signal(SIGUSR1, askScreenshot);
    startTime_ = std::chrono::steady_clock::now();
    stopping_ = false;
    startDone_ = false;
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(startMutex_);
    // Waits for run() to report, because the window is opened on the other thread and its failure
    // must become this call's result.
    started_.wait(lock, [this] { return startDone_; });
    if (!startError_.empty()) {
        lock.unlock();
        // The thread ends by itself after a failed open, but must be joined before a later start()
        // can assign thread_ again.
        thread_.join();
        if (!config_.screenshotPath.empty()) std::signal(SIGUSR1, SIG_DFL);
        return {false, startError_};
    }
    stopAtExit(this, [this] { stop(); });
    return {true, {}};
}

void WindowFrontEnd::stop() {
    // The exchange lets one caller do the shutdown; any other returns at once, as does a call when
    // no window was opened.
    if (!running_.exchange(false)) return;
    stopping_ = true;
    // The loop may be asleep waiting for events; this one wakes it, and stopping_ is already set
    // by then.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    {
        // The window thread may need the CPU lock to finish a last frame(). A caller holding it
        // while it joins would leave both waiting for each other.
        pc::CpuLetGo letGo(machine_.cpu);
        if (thread_.joinable()) thread_.join();
    }
    if (!config_.screenshotPath.empty()) std::signal(SIGUSR1, SIG_DFL);
    forgetStopAtExit(this);
}

void WindowFrontEnd::suspend() {
    suspended_ = true;
    // keyboard_ has no lock and belongs to the window thread, so the release is only requested
    // here and done on the loop's next turn.
    releaseKeys_ = true;
}

void WindowFrontEnd::resume() {
    suspended_ = false;
    std::lock_guard lock(noticeMutex_);
    // The zero time point lies in the past, so the next frame is painted without the notice.
    noticeUntil_ = {};
}

void WindowFrontEnd::showNotice(std::string text, std::chrono::milliseconds duration) {
    std::lock_guard lock(noticeMutex_);
    noticeText_ = std::move(text);
    noticeUntil_ = std::chrono::steady_clock::now() + duration;
}

size_t WindowFrontEnd::writeProgramOutput(const char* data, size_t size) {
    const std::string text = terminal::textToUtf8(terminal::CodePage::Cp437, std::string_view(data, size));
    size_t at = 0;
    while (at < text.size()) {
        // write() may take only part of the text, so the loop goes on from where it stopped. The
        // count is in UTF-8 bytes, which can exceed `size`; the caller gets back its own count of
        // code page bytes.
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
        if (written <= 0) break;
        at += size_t(written);
    }
    return size;
}

uint64_t WindowFrontEnd::millisecondsNow() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime_).count());
}

void WindowFrontEnd::run() {
    pthread_setname_np(pthread_self(), "window");  // for top and perf
    std::string error;
    const bool opened = open(error);
    {
        // The result is complete before start() can see startDone_, and running_ is already true
        // when start() returns.
        std::lock_guard lock(startMutex_);
        startError_ = opened ? std::string() : error;
        startDone_ = true;
        running_ = opened;
    }
    started_.notify_all();
    if (!opened) return;
    loop();
    close();
}

bool WindowFrontEnd::open(std::string& error) {
    // Ctrl+C and the terminating signals keep their usual effect on the process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own surface, updated only where cells changed (shared memory with the X
    // server): no OpenGL, which without a graphics card (llvmpipe) costs far more than the
    // picture ever does.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Alt+Tab and the desktop's keys stay the desktop's; the window takes no grab.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    // The largest whole multiple of 640 x 480 that fits the desktop (at most 2) to start with.
    int scale = 2;
    SDL_Rect usable;
    // On a usable area of 1366 x 728 the height of 960 does not fit, so the scale drops from 2 to
    // 1. It goes no lower, even on a smaller desktop.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (ShownWidth * scale > usable.w || ShownHeight * scale > usable.h)) --scale;
    sdl_->window = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    ShownWidth * scale, ShownHeight * scale, SDL_WINDOW_RESIZABLE);
    // The surface is asked for now so that a failure is reported by start() and not met at the
    // first frame.
    if (!sdl_->window || !SDL_GetWindowSurface(sdl_->window)) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(sdl_->window, ShownWidth / 2, ShownHeight / 2);
    // Text input events carry the AltGr characters that handleEvents() looks for.
    SDL_StartTextInput();
    // A new window holds nothing of an earlier picture, so the first frame must draw everything.
    painter_.invalidate();
    sdl_->repaintAll = true;
    return true;
}

// Also cleans up after a failed open(), when the window may be null. It runs on the window thread,
// and the fresh Sdl leaves no stale pointer for a later start().
void WindowFrontEnd::close() {
    if (sdl_->window) SDL_DestroyWindow(sdl_->window);
    *sdl_ = {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowFrontEnd::loop() {
    // Whole milliseconds: 60 frames a second give 16. The max keeps a setting of zero or less from
    // dividing by zero.
    const uint64_t period = 1000 / uint64_t(std::max(config_.framesPerSecond, 1));
    uint64_t nextFrame = millisecondsNow();
    while (!stopping_) {
        uint64_t now = millisecondsNow();
        // The nearest deadline wins: at 100 with a frame due at 112 and strokes waiting, the loop
        // wakes at 102.
        uint64_t wakeAt = nextFrame;
        if (std::optional<uint64_t> repeat = keyboard_.nextRepeatMs()) wakeAt = std::min(wakeAt, *repeat);
        if (feed_.waiting()) wakeAt = std::min(wakeAt, now + FeedPollMs);
        const bool watching = now < keyWatchUntil_;
        if (watching) wakeAt = std::min(wakeAt, now + KeyWatchPollMs);
        // Waits without taking the event, so that a key and the text it types stay together.
        if (wakeAt > now) SDL_WaitEventTimeout(nullptr, int(wakeAt - now));
        now = millisecondsNow();
        handleEvents(now);
        if (stopping_) break;

        std::vector<Stroke> strokes;
        if (releaseKeys_.exchange(false)) keyboard_.releaseAll(strokes);
        keyboard_.repeat(now, strokes);
        pass(strokes);
        feed_.pump();

        const bool screenshot = screenshotAsked.exchange(false);
        if (now >= nextFrame || screenshot) {
            frame(now, screenshot);
            // Counting from the due time keeps the pace: a frame due at 100 and drawn at 103 is
            // followed by one at 116, not 119. Drawn at 130, the next is at 146.
            nextFrame += period;
            if (nextFrame <= now) nextFrame = now + period;  // fell behind: no burst of frames
        } else if (now < keyWatchUntil_) {
            // An early look after a key leaves nextFrame alone, so the regular frames keep their
            // times.
            frame(now, false);
        }
    }
}

// Hands strokes to the feed, which holds them until the keyboard controller can take them. The
// strokes are moved out, so the caller must not use them again.
void WindowFrontEnd::pass(std::vector<Stroke>& strokes) {
    if (suspended_) {
        // Only releases while the terminal has the keys: they go through at once.
        for (Stroke& stroke : strokes) feed_.add(std::move(stroke));
        feed_.flush();
        return;
    }
    for (Stroke& stroke : strokes) feed_.add(std::move(stroke));
    feed_.pump();
}

void WindowFrontEnd::handleEvents(uint64_t nowMs) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        std::vector<Stroke> strokes;
        switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keysym key = event.key.keysym;
            // Only presses are dropped while suspended; releases still go through below, so no key
            // stays down in the PC.
            if (event.key.repeat || suspended_) break;  // the PC keyboard repeats by itself
            // Caught before keyDown(), so the program does not get this Enter. The Alt pressed
            // before it has already been passed on.
            if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
                (key.mod & KMOD_ALT)) {
                toggleFullScreen();
                break;
            }
            char32_t text = 0;
            if (keyboard_.altGrHeld()) {
                // The character the layout makes with AltGr comes as the very next event.
                SDL_Event next;
                // Peeks first, because the next event may be another key that must stay in the
                // queue. Without a text event `text` stays 0.
                if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                    next.type == SDL_TEXTINPUT) {
                    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
                    text = firstCharacter(next.text.text);
                }
            }
            keyboard_.keyDown(key.scancode, text, keyCharacter(key), nowMs, strokes);
            // A key that made no stroke cannot change the page, so it starts no watch.
            if (!strokes.empty()) keyWatchUntil_ = nowMs + KeyWatchMs;
            // While an earlier key still waits for its effect, its time is kept and this key is
            // not timed separately.
            if (!config_.keyTimesPath.empty() && !strokes.empty() && !keyPressedAt_) keyPressedAt_ = event.key.timestamp;
            break;
        }
        case SDL_KEYUP: keyboard_.keyUp(event.key.keysym.scancode, strokes); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            // The release of a key still held would go to another window, and the PC would keep it
            // pressed.
            case SDL_WINDOWEVENT_FOCUS_LOST: keyboard_.releaseAll(strokes); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: sdl_->repaintAll = true; break;
            default: break;
            }
            break;
        // The loop does not end here: the program gets its quit keys and may still ask or refuse.
        case SDL_QUIT: typeCloseKeys(); break;
        default: break;
        }
        pass(strokes);
    }
}

void WindowFrontEnd::typeCloseKeys() {
    std::vector<Stroke> strokes;
    // A Shift or Alt still held would change the meaning of the quit keys.
    keyboard_.releaseAll(strokes);
    for (pc::PcKey key : config_.closeKeys) {
        Stroke stroke;
        pc::appendKeyStroke(key, {}, stroke);
        strokes.push_back(std::move(stroke));
    }
    const bool wasSuspended = suspended_;
    // With the flag set, pass() would flush the strokes at once; cleared for this call, it paces
    // them like typed keys. The former state is put back afterwards.
    suspended_ = false;
    pass(strokes);
    suspended_ = wasSuspended;
}

void WindowFrontEnd::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    // The desktop variant keeps the screen's resolution, so just the box and its black border have
    // to be worked out anew.
    SDL_SetWindowFullscreen(sdl_->window, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl_->repaintAll = true;
}

void WindowFrontEnd::frame(uint64_t nowMs, bool screenshot) {
    terminal::ScreenSnapshot screen;
    {
        // The lock covers only the copy. Painting works on the copy afterwards, so the emulated
        // program is not held up by drawing.
        pc::CpuScope cpu(machine_.cpu);
        screen = terminal::copyScreen(machine_.video);
    }
    {
        std::lock_guard lock(noticeMutex_);
        const bool shown = std::chrono::steady_clock::now() < noticeUntil_;
        painter_.setNotice(shown ? noticeText_ : std::string());
    }
    const bool changed = painter_.paint(screen, blinkPhaseAt(nowMs));
    // After an expose or a resize the window needs its dots again even though the picture is the
    // same.
    if (changed || sdl_->repaintAll) show(sdl_->repaintAll);
    // A new picture without changed content is not taken for the key's effect, so the watch goes
    // on until its time runs out.
    if (changed && painter_.contentChanged()) keyWatchUntil_ = 0;
    if (keyPressedAt_ && changed && painter_.contentChanged()) {
        if (std::FILE* times = std::fopen(config_.keyTimesPath.c_str(), "a")) {
            // Both times are SDL ticks, as event timestamps are; millisecondsNow() counts from
            // another start and cannot be mixed in.
            std::fprintf(times, "%u\n", unsigned(SDL_GetTicks() - *keyPressedAt_));
            std::fclose(times);
        }
        keyPressedAt_.reset();
    }
    // Comes after show(), so that the file holds the picture just drawn.
    if (screenshot) saveScreenshot();
}

void WindowFrontEnd::show(bool all) {
    // Asked for on each call, because SDL replaces the surface when the window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    // Cleared only once there is a surface to draw on; after the early return above the request
    // stands for the next frame.
    sdl_->repaintAll = false;
    const SDL_Rect box = pictureBox(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // These two formats lay out the colour bytes as the painter does and differ only in the top
    // byte, so rows can be copied without conversion.
    const bool sameFormat =
        surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888;
    // The window's dots that show the picture's dots from `a` to before `b` (of `size`).
    auto shownFrom = [](int a, int size, int shown) { return (a * shown + size - 1) / size; };
    std::vector<SDL_Rect> rects;
    const int cellHeight = painter_.cellHeight();
    // The column table depends on the box's width alone and is kept until that changes. At double
    // width, columns 0 and 1 both show dot 0.
    if (int(sdl_->sourceColumn.size()) != box.w) {
        sdl_->sourceColumn.resize(size_t(box.w));
        for (int x = 0; x < box.w; ++x) sdl_->sourceColumn[size_t(x)] = x * PictureWidth / box.w;
    }
    for (int row = 0; row < painter_.rows(); ++row) {
        PagePainter::ChangedCells cells = painter_.changedCells(row);
        if (all) cells = {0, terminal::PageColumns};
        if (cells.from >= cells.to) continue;
        const int x0 = shownFrom(cells.from * GlyphWidth, PictureWidth, box.w);
        const int x1 = shownFrom(cells.to * GlyphWidth, PictureWidth, box.w);
        const int y0 = shownFrom(row * cellHeight, PictureHeight, box.h);
        const int y1 = shownFrom(std::min((row + 1) * cellHeight, PictureHeight), PictureHeight, box.h);
        // In a very small window a cell can shrink to no dots at all.
        if (x1 <= x0 || y1 <= y0) continue;
        sdl_->row.resize(size_t(x1 - x0));
        // No source row is -1, so the first line is always built and lastTarget is set before
        // anything is copied from it.
        int lastSourceRow = -1;
        uint8_t* lastTarget = nullptr;
        for (int y = y0; y < y1; ++y) {
            auto* target = static_cast<uint8_t*>(surface->pixels) + size_t(box.y + y) * size_t(surface->pitch) +
                           size_t(box.x + x0) * surface->format->BytesPerPixel;
            const int sourceRow = y * PictureHeight / box.h;
            if (sourceRow == lastSourceRow) {
                // A line shown twice: the same dots again.
                std::memcpy(target, lastTarget, size_t(x1 - x0) * surface->format->BytesPerPixel);
                continue;
            }
            const uint32_t* source = painter_.pixels() + size_t(sourceRow) * PictureWidth;
            for (int x = x0; x < x1; ++x) sdl_->row[size_t(x - x0)] = source[sdl_->sourceColumn[size_t(x)]];
            if (sameFormat)
                std::memcpy(target, sdl_->row.data(), sdl_->row.size() * sizeof(uint32_t));
            else
                SDL_ConvertPixels(x1 - x0, 1, SDL_PIXELFORMAT_ARGB8888, sdl_->row.data(), (x1 - x0) * 4,
                                  surface->format->format, target, surface->pitch);
            lastSourceRow = sourceRow;
            lastTarget = target;
        }
        // Window coordinates, border included, so that SDL sends only the changed parts to the
        // screen.
        rects.push_back({box.x + x0, box.y + y0, x1 - x0, y1 - y0});
    }
    // A locked surface must be unlocked before SDL may present it.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (all)
        SDL_UpdateWindowSurface(sdl_->window);
    else if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(sdl_->window, rects.data(), int(rects.size()));
}

void WindowFrontEnd::saveScreenshot() {
    // This is the whole window as shown, at its present size and with any black border.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface) return;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return;
    RgbPicture picture{rgb->w, rgb->h, std::vector<uint8_t>(size_t(rgb->w) * size_t(rgb->h) * 3)};
    // Copied line by line, because SDL may pad its rows while the picture's rows follow each other
    // directly, three bytes a dot.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(&picture.rgb[size_t(y) * size_t(rgb->w) * 3], static_cast<uint8_t*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch),
                    size_t(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    writePng(config_.screenshotPath, picture);
}

}  // namespace host::window
