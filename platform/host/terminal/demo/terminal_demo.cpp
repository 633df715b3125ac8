// terminal-demo: the terminal front end on a machine of its own. It draws a test page (box
// lines and their joints, blocks, arrows, the 16 colours on the 8 backgrounds, blinking text)
// and lists the keys that reach the BIOS keyboard buffer with their ASCII and scan codes.
//
//   Esc   end          F2  next cursor shape        F3  80 x 25 / 80 x 50
//   F4    run the command interpreter (the terminal is handed over meanwhile)
//
// Options: --rows 50 starts in the 80 x 50 mode; --pid-file PATH writes the process id there;
// --say TEXT writes TEXT to standard output while the page is shown (it appears on the normal
// screen afterwards); --shell-command CMD is what F4 runs (the interactive interpreter without).

#include "platform/bios/boot.h"
#include "platform/bios/data_area.h"
#include "platform/bios/keyboard_buffer.h"
#include "platform/bios/video.h"
#include "platform/dos/environment.h"
#include "platform/dos/standard_output.h"
#include "platform/host/terminal/dos_hooks.h"
#include "platform/host/terminal/front_end.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using host::terminal::TerminalFrontEnd;

// Machine time follows the wall clock; at each wait point the program lets go of the CPU for a
// moment, so the front end can copy the page, and what is due is delivered.
class WallClockDriver final : public pc::ClockDriver {
public:
    void waitPoint(pc::Machine& machine, pc::WaitReason, pc::Ticks) override {
        machine.cpu.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        machine.cpu.acquire();
        auto elapsed = std::chrono::steady_clock::now() - start_;
        auto ns = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
        machine.advanceTo(pc::Ticks(ns / 1000 * pc::CrystalHz / 1'000'000));
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct Options {
    int rows = 25;
    const char* pidFile = nullptr;
    const char* say = nullptr;
    const char* shellCommand = nullptr;
};

void put(pc::Machine& m, int column, int row, const char* text, uint8_t attribute) {
    for (; *text && column < pc::TextVideo::Columns; ++text, ++column)
        m.video.setCell(column, row, uint8_t(*text), attribute);
}

void box(pc::Machine& m, int left, int top, int right, int bottom, bool doubleLine, uint8_t attribute) {
    const uint8_t h = doubleLine ? 0xCD : 0xC4, v = doubleLine ? 0xBA : 0xB3;
    const uint8_t tl = doubleLine ? 0xC9 : 0xDA, tr = doubleLine ? 0xBB : 0xBF;
    const uint8_t bl = doubleLine ? 0xC8 : 0xC0, br = doubleLine ? 0xBC : 0xD9;
    for (int c = left + 1; c < right; ++c) {
        m.video.setCell(c, top, h, attribute);
        m.video.setCell(c, bottom, h, attribute);
    }
    for (int r = top + 1; r < bottom; ++r) {
        m.video.setCell(left, r, v, attribute);
        m.video.setCell(right, r, v, attribute);
    }
    m.video.setCell(left, top, tl, attribute);
    m.video.setCell(right, top, tr, attribute);
    m.video.setCell(left, bottom, bl, attribute);
    m.video.setCell(right, bottom, br, attribute);
}

constexpr int KeyListTop = 13;

void drawPage(pc::Machine& m) {
    int rows = m.video.rows();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 80; ++c) m.video.setCell(c, r, ' ', 0x1F);
    box(m, 0, 0, 79, rows - 1, true, 0x1F);
    put(m, 2, 0, "\xB5 Quellarion terminal test \xC6", 0x1E);
    put(m, 2, 1, "Esc end  F2 cursor shape  F3 25/50 rows  F4 shell", 0x1B);
    // Joints of both line kinds, blocks, shades, arrows, the triple bar, the small square.
    put(m, 2, 3, "\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xD5\xCD\xD1\xCD\xB8 \xD6\xC4\xD2\xC4\xB7", 0x1F);
    put(m, 2, 4, "\xC3\xC4\xC5\xC4\xB4 \xCC\xCD\xCE\xCD\xB9 \xC6\xCD\xD8\xCD\xB5 \xC7\xC4\xD7\xC4\xB6", 0x1F);
    put(m, 2, 5, "\xC0\xC4\xC1\xC4\xD9 \xC8\xCD\xCA\xCD\xBC \xD4\xCD\xCF\xCD\xBE \xD3\xC4\xD0\xC4\xBD", 0x1F);
    put(m, 26, 3, "\xDB\xDF\xDC\xDD\xDE \xB0\xB1\xB2 \x18\x19\x1A\x1B \xF0 \xFE \x01\x02\x03\x0E", 0x1F);
    put(m, 26, 4, "CP437 \x80\x81\x82 \x91\x92 \xE0\xE1\xE3 \xF1\xF6\xF8\xFB", 0x1F);
    put(m, 26, 5, "Blinking", 0x9E);
    // The 16 foregrounds on each of the 8 backgrounds.
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            uint8_t attribute = uint8_t(bg << 4 | fg);
            char cell[3];
            std::snprintf(cell, sizeof cell, "%X", fg);
            m.video.setCell(50 + fg, 3 + bg, uint8_t(cell[0]), attribute);
        }
    put(m, 2, 7, "Cursor shape:", 0x1B);
    put(m, 2, KeyListTop - 1, "Keys (ASCII scan):", 0x1B);
}

struct Shape {
    const char* name;
    uint8_t start25, end25, start50, end50;
};
constexpr Shape Shapes[] = {
    {"underline", 13, 14, 6, 7},
    {"half     ", 8, 15, 4, 7},
    {"block    ", 0, 15, 0, 7},
    {"hidden   ", 0x20, 0, 0x20, 0},
};

void showShape(pc::Machine& m, int shape) {
    const Shape& s = Shapes[shape];
    bool tall = m.video.rows() == 50;
    bios::setCursorShape(m, tall ? s.start50 : s.start25, tall ? s.end50 : s.end25);
    put(m, 16, 7, s.name, 0x1F);
    bios::setCursorPosition(m, 16, 7);
}

void showKeys(pc::Machine& m, const std::deque<std::string>& keys) {
    int shown = m.video.rows() - 1 - KeyListTop;
    int row = KeyListTop;
    for (int i = 0; i < shown; ++i, ++row) {
        std::string text = i < int(keys.size()) ? keys[keys.size() - 1 - size_t(i)] : "";
        text.resize(30, ' ');
        put(m, 2, row, text.c_str(), i == 0 ? 0x1E : 0x17);
    }
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* name) -> const char* {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (const char* v = value("--rows")) {
            options.rows = std::atoi(v) == 50 ? 50 : 25;
        } else if (const char* p = value("--pid-file")) {
            options.pidFile = p;
        } else if (const char* t = value("--say")) {
            options.say = t;
        } else if (const char* c = value("--shell-command")) {
            options.shellCommand = c;
        } else {
            std::fprintf(stderr, "usage: terminal-demo [--rows 25|50] [--pid-file PATH] [--say TEXT] [--shell-command CMD]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

    pc::Machine machine;
    pc::MachineScope scope(machine);
    bios::boot(machine);
    bios::setTextMode(machine, options.rows == 50 ? bios::TextMode::Text80x50 : bios::TextMode::Text80x25);
    drawPage(machine);
    int shape = 0;
    showShape(machine, shape);

    TerminalFrontEnd frontEnd(machine, {.sizeNoticeHint = "Esc ends the test."});
    host::terminal::StartResult started = frontEnd.start();
    if (!started.ok) {
        std::fprintf(stderr, "terminal-demo: %s\n", started.message.c_str());
        return 1;
    }
    host::terminal::DosTerminalHooks hooks(frontEnd);
    WallClockDriver clock;
    machine.setClockDriver(&clock);

    if (options.pidFile) {
        if (FILE* f = std::fopen(options.pidFile, "w")) {
            std::fprintf(f, "%d\n", int(getpid()));
            std::fclose(f);
        }
    }
    if (options.say) dos::printStandardOutput("%s\n", options.say);

    bios::DataArea bda(machine.memory);
    std::deque<std::string> keys;
    for (bool running = true; running;) {
        pc::waitPoint(pc::WaitReason::KeyInput);
        while (auto key = bios::nextKey(bda, true)) {
            uint8_t ascii = bios::asciiOf(*key), scan = bios::scanOf(*key);
            char text[40];
            std::snprintf(text, sizeof text, "%02X %02X  %c", ascii, scan, ascii >= 0x20 && ascii < 0x7F ? ascii : ' ');
            keys.push_back(text);
            if (keys.size() > 40) keys.pop_front();
            if (ascii == 0x1B) {
                running = false;
            } else if (ascii == 0 && scan == 0x3C) {  // F2
                shape = (shape + 1) % int(std::size(Shapes));
                showShape(machine, shape);
            } else if (ascii == 0 && scan == 0x3D) {  // F3
                bool tall = machine.video.rows() == 50;
                bios::setTextMode(machine, tall ? bios::TextMode::Text80x25 : bios::TextMode::Text80x50);
                drawPage(machine);
                showShape(machine, shape);
            } else if (ascii == 0 && scan == 0x3E) {  // F4
                dos::runCommandInterpreter(options.shellCommand);
            }
        }
        showKeys(machine, keys);
    }

    machine.setClockDriver(nullptr);
    frontEnd.stop();
    std::printf("terminal-demo: %zu keys\n", keys.size());
    return 0;
}
