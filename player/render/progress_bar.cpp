/*
 * Draws a progress line on a terminal and redraws it in place: a carriage return goes back to its
 * start, and an escape sequence erases what a longer earlier line left behind. Both classes work
 * alike: update skips calls that come within RedrawInterval of the last drawing, and clear writes
 * only when a line stands there, so the destructor can call it again without effect.
 */
#include "player/render/progress_bar.h"

#include "player/render/song_render.h"
#include "player/render/song_text.h"

#include <algorithm>

namespace render {

namespace {

constexpr int BarWidth = 30;
constexpr size_t LabelWidth = 28;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// At least one order is kept, since update divides by it. A label of 40 bytes becomes "..." and
// its last 25, 28 in all.
ProgressBar::ProgressBar(std::FILE* terminal, bool shown, const std::string& label, int orders)
    : terminal_(terminal), shown_(shown), orders_(std::max(orders, 1)) {
    // Only the bar shortens a long name; messages and summaries show it whole.
    label_ = label.size() > LabelWidth ? "..." + label.substr(label.size() - (LabelWidth - 3)) : label;
}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(uint64_t samples, int order) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDrawn_ < RedrawInterval) return;
    lastDrawn_ = now;
    // Order 5 of 20 fills 5 * 30 / 20 = 7 cells; the clamp keeps both lengths below from going
    // negative.
    const int filled = std::clamp(order * BarWidth / orders_, 0, BarWidth);
    std::string bar(size_t(filled), '#');
    bar.append(size_t(BarWidth - filled), '-');
    std::fprintf(terminal_, "\r%-*s [%s] %3d/%-3d %s\033[K", int(LabelWidth), label_.c_str(), bar.c_str(),
                 std::min(order + 1, orders_), orders_, formatDuration(samples, NativeRateHz).c_str());
    std::fflush(terminal_);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    std::fprintf(terminal_, "\r\033[K");
    std::fflush(terminal_);
    drawn_ = false;
}

BatchProgressLine::BatchProgressLine(std::FILE* terminal, bool shown, size_t songs)
    : terminal_(terminal), shown_(shown), songs_(std::max<size_t>(songs, 1)) {}

BatchProgressLine::~BatchProgressLine() { clear(); }

void BatchProgressLine::update(size_t finished, double songsDone, uint64_t samples) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDrawn_ < RedrawInterval) return;
    lastDrawn_ = now;
    // Fractions count: 2.5 songs of 10 fill 7 of the 30 cells.
    const int filled = std::clamp(int(songsDone * BarWidth / double(songs_)), 0, BarWidth);
    std::string bar(size_t(filled), '#');
    bar.append(size_t(BarWidth - filled), '-');
    std::fprintf(terminal_, "\r[%s] %zu/%zu songs, %s of song time\033[K", bar.c_str(), finished, songs_,
                 formatDuration(samples, NativeRateHz).c_str());
    std::fflush(terminal_);
    drawn_ = true;
}

void BatchProgressLine::clear() {
    if (!drawn_) return;
    std::fprintf(terminal_, "\r\033[K");
    std::fflush(terminal_);
    drawn_ = false;
}

}  // namespace render
