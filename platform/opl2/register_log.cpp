/*
 * Parses a text log of chip commands into clock-stamped bus writes and plays such a log through a
 * Chip. The parser carries a running clock from line to line: waits advance it, single writes are
 * stamped with it, and a register write does both. The first bad line ends parsing and drops the
 * writes gathered so far. Rendering alternates between generating samples up to a write and
 * handing that write to the chip, then generates the rest of the log.
 */
#include "platform/opl2/register_log.h"

#include <algorithm>
#include <cstdio>

#include "platform/opl2/opl2.h"

namespace opl2 {

namespace {

// A carriage return is cut only at the end, so lines ending in CR LF parse like those ending in
// LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits on blanks into at most `max` words; returns the count found (max + 1 if there are more).
size_t splitWords(std::string_view s, std::string_view* words, size_t max) {
    size_t count = 0;
    while (true) {
        s = trim(s);
        if (s.empty()) return count;
        size_t end = 0;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
        // Tested only once another word is found, so exactly `max` words pass, while max + 1 fails
        // the callers' exact count checks.
        if (count == max) return max + 1;
        words[count++] = s.substr(0, end);
        s.remove_prefix(end);
    }
}

bool parseHexByte(std::string_view s, uint8_t& out) {
    if (s.empty() || s.size() > 2) return false;
    unsigned v = 0;
    for (char ch : s) {
        int digit;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<unsigned>(digit);
    }
    out = static_cast<uint8_t>(v);
    return true;
}

bool parseCount(std::string_view s, uint64_t& out) {
    // Fifteen digits keep the value below 10^15, so neither the sum here nor the caller's
    // multiplication by 72 can overflow 64 bits.
    if (s.empty() || s.size() > 15) return false;
    uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + static_cast<uint64_t>(ch - '0');
    }
    out = v;
    return true;
}

}  // namespace

RegisterLogResult parseRegisterLog(std::string_view text) {
    RegisterLogResult result;
    uint64_t now = 0;
    int lineNumber = 0;
    // Captures by reference, so the error carries the current line number, counted from 1 with
    // blank and comment lines included.
    auto fail = [&](const char* what, std::string_view line) {
        result.ok = false;
        result.errorLine = lineNumber;
        result.error = std::string(what) + ": \"" + std::string(line) + "\"";
        result.log = {};
        return result;
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        const std::string_view raw = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;

        std::string_view w[3];
        const size_t n = splitWords(line, w, 3);
        if (w[0].size() != 1) return fail("unknown command", line);
        const char command = w[0][0];
        uint8_t a = 0, b = 0;
        uint64_t count = 0;
        switch (command) {
            case 'a':
            case 'd':
                if (n != 2 || !parseHexByte(w[1], a)) return fail("expected one hex byte", line);
                result.log.writes.push_back(BusWrite{now, command == 'd', a});
                break;
            case 'c':
            case 's':
                if (n != 2 || !parseCount(w[1], count)) return fail("expected a decimal count", line);
                if (command == 's') count *= 72;
                // Comparing with the clocks left, not with now + count, cannot wrap, because `now`
                // never exceeds MaxLogClocks.
                if (count > MaxLogClocks - now) return fail("the log runs past 24 hours", line);
                now += count;
                break;
            case 'w':
                if (n != 3 || !parseHexByte(w[1], a) || !parseHexByte(w[2], b))
                    return fail("expected a register and a value in hex", line);
                if (108 > MaxLogClocks - now) return fail("the log runs past 24 hours", line);
                // The address goes out at `now`, the data 24 clocks later, and the next command
                // starts at 108: from clock 0 the stamps are 0 and 24. As 24 is less than 108,
                // stamps never go backwards.
                result.log.writes.push_back(BusWrite{now, false, a});
                result.log.writes.push_back(BusWrite{now + 24, true, b});
                now += 108;
                break;
            default:
                return fail("unknown command", line);
        }
    }
    result.ok = true;
    // Waits after the last write count too, so a log can end with a tail in which notes die away.
    result.log.endClock = now;
    return result;
}

// Expects the writes in clock order. The sink gets a pointer into a local buffer that the next
// block overwrites, so it must use or copy the samples before it returns.
void renderRegisterLog(const RegisterLog& log, Chip& chip,
                       const std::function<void(const int16_t* samples, size_t count)>& sink) {
    chip.reset();
    const uint64_t total = log.sampleCount();
    int16_t block[BlockSamples];
    uint64_t done = 0;
    auto renderUpTo = [&](uint64_t samples) {
        if (samples > total) samples = total;
        while (done < samples) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(BlockSamples, samples - done));
            chip.generate(block, count);
            sink(block, count);
            done += count;
        }
    };
    for (const BusWrite& w : log.writes) {
        // Only samples that start before the write's clock are generated first: for clock 100, 100
        // / 72 = 1 sample, and 100 >= 72 * 1 keeps the chip's rule on write stamps.
        renderUpTo(w.clock / ClocksPerSample);
        if (w.data) chip.writeData(w.clock, w.value);
        else chip.writeAddress(w.clock, w.value);
    }
    renderUpTo(total);
}

void renderRegisterLog(const RegisterLog& log, Chip& chip, std::vector<int16_t>& out) {
    out.clear();
    out.reserve(log.sampleCount());
    renderRegisterLog(log, chip, [&out](const int16_t* samples, size_t count) {
        out.insert(out.end(), samples, samples + count);
    });
}

}  // namespace opl2
