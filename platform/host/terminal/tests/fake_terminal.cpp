/*
 * Interprets output bytes the way a small terminal would, so tests can look at the resulting
 * screen. apply() splits the stream into escape sequences and UTF-8 characters; control() carries
 * out the former and put() stores the latter at the cursor with the current attributes. Input may
 * be split anywhere, because an unfinished tail waits in pending_ for the next call. Counters and
 * recorded requests show how much was sent, not just the final picture.
 */
#include "platform/host/terminal/tests/fake_terminal.h"

#include "platform/host/terminal/code_page.h"

#include <algorithm>
#include <cstdlib>

namespace host::terminal::testing {

namespace {

// An empty field counts as 0, and empty parameters give a single 0, so callers may read element 0
// without a check. "12;;3" gives 12, 0, 3.
std::vector<int> numbers(const std::string& params) {
    std::vector<int> out;
    size_t at = 0;
    while (at <= params.size()) {
        size_t end = params.find(';', at);
        if (end == std::string::npos) end = params.size();
        out.push_back(std::atoi(params.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return out;
}

}  // namespace

void FakeTerminal::apply(std::string_view bytes) {
    pending_.append(bytes);
    size_t i = 0;
    while (i < pending_.size()) {
        uint8_t b = uint8_t(pending_[i]);
        if (b == 0x1B) {
            // Each break leaves `i` at the start of the incomplete sequence, so the erase at the
            // end keeps it whole.
            if (i + 1 >= pending_.size()) break;
            if (pending_[i + 1] != '[') {  // ESC = and ESC > and the like
                i += 2;
                continue;
            }
            size_t j = i + 2;
            char privateMark = 0, intermediate = 0;
            if (j < pending_.size() && (pending_[j] == '?' || pending_[j] == '>' || pending_[j] == '<'))
                privateMark = pending_[j++];
            std::string params;
            while (j < pending_.size() && ((pending_[j] >= '0' && pending_[j] <= '9') || pending_[j] == ';'))
                params += pending_[j++];
            if (j < pending_.size() && pending_[j] == ' ') intermediate = pending_[j++];
            if (j >= pending_.size()) break;
            control(pending_[j], params, privateMark, intermediate);
            i = j + 1;
            continue;
        }
        if (b < 0x20) {
            ++i;
            continue;
        }
        int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + size_t(length) > pending_.size()) break;
        // The lead byte gives the top bits and each further byte six more: E2 95 90 goes from 0x2
        // to 0x95 to 0x2550.
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < length; ++k) c = c << 6 | (uint8_t(pending_[i + size_t(k)]) & 0x3F);
        put(c);
        i += size_t(length);
    }
    pending_.erase(0, i);
}

void FakeTerminal::put(char32_t c) {
    // Auto-wrap is off: at the right edge each character overwrites the last column.
    FakeCell& cell = cells_[size_t(cursorRow * columns_ + cursorColumn)];
    cell.glyph = c;
    cell.sgr = sgr_;
    ++cellsWritten;
    if (cursorColumn < columns_ - 1) ++cursorColumn;
}

void FakeTerminal::control(char final, const std::string& params, char privateMark, char intermediate) {
    std::vector<int> n = numbers(params);
    // Tested before the other finals: a space before q marks the cursor style request.
    if (intermediate == ' ' && final == 'q') {
        cursorShape = params;
        return;
    }
    if (privateMark == '?') {
        if (final == 'c') cursorShape = "?" + params;
        // Other private modes, such as 2026 around a frame, are accepted without effect.
        if ((final == 'h' || final == 'l') && n[0] == 25) cursorVisible = final == 'h';
        return;
    }
    if (privateMark) return;
    switch (final) {
    case 'H':
        // Positions count from 1 and a missing or zero one means 1; the clamp keeps put() inside
        // cells_.
        cursorRow = std::clamp((n.size() > 0 && n[0] ? n[0] : 1) - 1, 0, rows_ - 1);
        cursorColumn = std::clamp((n.size() > 1 && n[1] ? n[1] : 1) - 1, 0, columns_ - 1);
        break;
    case 'J':
        if (n[0] == 2) {
            // Blanks take the current attributes, so a clear sent without a reset shows up in the
            // cells.
            for (FakeCell& c : cells_) c = FakeCell{U' ', sgr_};
            ++clears;
        }
        break;
    // The parameters replace the old ones and are not merged, which suits sequences that begin
    // with a reset.
    case 'm': sgr_ = params.empty() ? "0" : params; break;
    case 't': windowOps.push_back(params); break;
    default: break;
    }
}

// Trailing blanks are trimmed, so an expected text need not be padded to the terminal's width.
std::string FakeTerminal::rowText(int r) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) appendUtf8(out, cell(c, r).glyph);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace host::terminal::testing
