// pattern-editor-bench: how long a key takes from reaching the keyboard to its effect on the
// screen, in the pattern editor on a scripted machine (the tracker's own code, the BIOS keyboard
// interrupt and buffer, the drawing into the text page; no terminal).
//
// A session of 1,000 keys of ordinary editing (notes on both piano rows, effects typed digit by
// digit, cursor and page moves, track changes, inserts, deletes, transposes, octaves and
// patterns) is typed in two ways, in a melodic and in a percussive song:
//
//   paced   one key every 20 ms of machine time (faster than key repeat): the editor settles
//           after each key.
//   bursts  ten keys at once every 100 ms, as fast typing or a paste brings them: they wait in
//           the BIOS buffer (which holds 15) while the editor works through them, and the
//           pattern view skips its drawing while keys wait.
//
// A key's time runs from the moment its scan codes reach the keyboard controller to the last
// change of the text page or the hardware cursor before the next key (or burst) comes: the
// screen showing the key's effect, in host time. The figures are the median, the 99th
// percentile and the largest over the keys that changed the screen.
//
//   usage: pattern-editor-bench [keys]

#include "platform/bios/video.h"
#include "platform/console/tests/scripted_program.h"
#include "platform/pc/pc_keys.h"
#include "tracker/editors/pattern_editor.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/buffers.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pc::PcKey;

constexpr int TextPageBytes = tracker::ScreenColumns * tracker::ScreenRows * 2;

struct Stroke {
    PcKey key;
    pc::Modifiers modifiers;
};

constexpr pc::Modifiers Plain{};
constexpr pc::Modifiers WithShift{.shift = true};
constexpr pc::Modifiers WithAlt{.alt = true};

// An editing session is made of phrases, each a few keys as a user types them in the pattern
// editor (with add 1, the cursor moving down after every entry), drawn at random by weight.
struct Phrase {
    std::vector<Stroke> strokes;
    int weight;
};

const Phrase Phrases[] = {
    {{{PcKey::Z, Plain}}, 6},  // notes on the lower row
    {{{PcKey::C, Plain}}, 5},
    {{{PcKey::B, Plain}}, 5},
    {{{PcKey::N, Plain}}, 4},
    {{{PcKey::S, Plain}}, 3},
    {{{PcKey::Q, Plain}}, 5},  // and on the upper row
    {{{PcKey::E, Plain}}, 4},
    {{{PcKey::T, Plain}}, 4},
    {{{PcKey::Digit2, Plain}}, 2},
    {{{PcKey::Space, Plain}}, 3},
    {{{PcKey::Backquote, Plain}}, 1},
    // An effect with its parameter: three digits with the cursor brought back each time.
    {{{PcKey::Up, Plain},
      {PcKey::Right, Plain},
      {PcKey::A, Plain},
      {PcKey::Up, Plain},
      {PcKey::Right, Plain},
      {PcKey::Digit1, Plain},
      {PcKey::Up, Plain},
      {PcKey::Right, Plain},
      {PcKey::F, Plain},
      {PcKey::Left, Plain},
      {PcKey::Left, Plain},
      {PcKey::Left, Plain}},
     3},
    {{{PcKey::Down, Plain}}, 8},  // moving about
    {{{PcKey::Up, Plain}}, 4},
    {{{PcKey::PageDown, Plain}}, 2},
    {{{PcKey::PageUp, Plain}}, 2},
    {{{PcKey::Home, Plain}}, 1},
    {{{PcKey::End, Plain}}, 1},
    {{{PcKey::Tab, Plain}}, 3},
    {{{PcKey::Tab, WithShift}}, 2},
    {{{PcKey::Insert, Plain}}, 1},  // editing
    {{{PcKey::Delete, Plain}}, 1},
    {{{PcKey::U, WithAlt}}, 1},
    {{{PcKey::J, WithAlt}}, 1},
    {{{PcKey::I, WithAlt}, {PcKey::K, WithAlt}}, 1},
    {{{PcKey::KeypadMultiply, Plain}, {PcKey::KeypadDivide, Plain}}, 1},  // octave
    {{{PcKey::KeypadPlus, Plain}, {PcKey::KeypadMinus, Plain}}, 1},     // pattern
};

// The same session every run: a fixed pseudo-random draw of phrases, cut at `count` keys.
std::vector<Stroke> session(int count) {
    int total = 0;
    for (const Phrase& phrase : Phrases) total += phrase.weight;
    std::vector<Stroke> strokes;
    uint32_t state = 12345;
    while (int(strokes.size()) < count) {
        state = state * 1103515245u + 12345u;
        int pick = int((state >> 8) % uint32_t(total));
        for (const Phrase& phrase : Phrases) {
            if (pick < phrase.weight) {
                strokes.insert(strokes.end(), phrase.strokes.begin(), phrase.strokes.end());
                break;
            }
            pick -= phrase.weight;
        }
    }
    strokes.resize(size_t(count));
    return strokes;
}

struct Measured {
    std::vector<double> keyMicroseconds;  // of the keys that changed the screen
    int keysWithoutChange = 0;
};

// Types the strokes into the pattern editor of a new song, `group` keys at once every
// `spacingMs` of machine time, and watches the text page and the hardware cursor at every wait
// point of the program.
Measured measure(SongMode mode, const std::vector<Stroke>& strokes, int group, int spacingMs) {
    console::testing::ScriptedProgram program;
    pc::Machine& machine = program.machine();
    pc::ScriptedClock& clock = program.clock();

    std::vector<Clock::time_point> typed(strokes.size());
    std::vector<Clock::time_point> changes;  // host times at which the screen was seen changed
    std::vector<uint8_t> seen(TextPageBytes);
    int seenCursorColumn = -1;
    int seenCursorRow = -1;
    bool watching = false;

    constexpr int StartMs = 100;
    const int groups = int((strokes.size() + size_t(group) - 1) / size_t(group));
    for (size_t i = 0; i < strokes.size(); ++i) {
        const Stroke stroke = strokes[i];
        const int ms = StartMs + int(i) / group * spacingMs;
        clock.at(pc::Ticks(ms) * console::testing::Ms, [&, i, stroke](pc::ScriptedClock& c) {
            typed[i] = Clock::now();
            pc::typeKey(c.machine().keyboard, stroke.key, stroke.modifiers);
        });
    }
    program.typeAt(StartMs + groups * spacingMs, PcKey::F4);  // a key of the main loop ends the editor

    clock.onEveryWait([&](pc::ScriptedClock&, pc::Ticks) {
        if (!watching) return;
        const Clock::time_point now = Clock::now();
        const uint8_t* page = machine.video.page();
        if (std::memcmp(page, seen.data(), seen.size()) != 0 || machine.video.cursorColumn != seenCursorColumn ||
            machine.video.cursorRow != seenCursorRow) {
            std::memcpy(seen.data(), page, seen.size());
            seenCursorColumn = machine.video.cursorColumn;
            seenCursorRow = machine.video.cursorRow;
            changes.push_back(now);
        }
    });

    program.runFunction([&] {
        bios::setTextMode(bios::TextMode::Text80x50);
        tracker::song.copyFieldsTo(tracker::headerCopy);
        if (!tracker::allocateBuffers()) return;
        tracker::song.copyFieldsFrom(tracker::headerCopy);
        tracker::headerCopy.songMode = mode;
        tracker::newSong(true);
        tracker::drawFullScreen();
        watching = true;
        tracker::runPatternEditor();
    });
    tracker::resetTrackerState();
    tracker::resetToolkit();

    Measured result;
    // Each key's last change before the next group of keys comes.
    size_t next = 0;
    for (size_t first = 0; first < strokes.size(); first += size_t(group)) {
        const size_t end = std::min(strokes.size(), first + size_t(group));
        const Clock::time_point until = end < strokes.size() ? typed[end] : Clock::time_point::max();
        while (next < changes.size() && changes[next] < typed[first]) ++next;
        bool changed = false;
        Clock::time_point last;
        while (next < changes.size() && changes[next] < until) {
            last = changes[next++];
            changed = true;
        }
        for (size_t i = first; i < end; ++i) {
            if (changed)
                result.keyMicroseconds.push_back(std::chrono::duration<double, std::micro>(last - typed[i]).count());
            else
                ++result.keysWithoutChange;
        }
    }
    return result;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::vector<Stroke> strokes = session(count);
    std::printf("pattern editor, %d keys: key to screen update in host time (scripted machine)\n", count);
    const struct {
        const char* name;
        SongMode mode;
    } songs[] = {{"melodic", SongMode::Melodic}, {"percussive", SongMode::Percussive}};
    const struct {
        const char* name;
        int group, spacingMs;
    } ways[] = {{"paced", 1, 20}, {"bursts", 10, 100}};
    for (const auto& song : songs) {
        for (const auto& way : ways) {
            const Measured m = measure(song.mode, strokes, way.group, way.spacingMs);
            std::printf("  %-10s %-6s  p50 %7.1f us  p99 %7.1f us  max %7.1f us  (%d keys left the screen as it was)\n",
                        song.name, way.name, percentile(m.keyMicroseconds, 50), percentile(m.keyMicroseconds, 99),
                        percentile(m.keyMicroseconds, 100), m.keysWithoutChange);
        }
    }
    return 0;
}
