/*
 * Turns captured chip writes into text by walking them in order and putting the time since the
 * previous write before each one.
 */
#include "player/render/register_log_text.h"

#include <cstdio>

namespace render {

namespace {

void appendClocks(std::string& text, uint64_t clocks) {
    if (clocks == 0) return;
    char line[32];
    std::snprintf(line, sizeof(line), "c %llu\n", static_cast<unsigned long long>(clocks));
    text += line;
}

}  // namespace

std::string formatRegisterLog(const opl2::RegisterLog& log, const std::vector<std::string>& comments) {
    std::string text;
    text.reserve(log.writes.size() * 12 + 256);
    for (const std::string& comment : comments) {
        text += "# ";
        text += comment;
        text += '\n';
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    uint64_t now = 0;
    for (const opl2::BusWrite& write : log.writes) {
        // Unsigned, so the writes must be in clock order. Clocks 100 and 172 give "c 100" and "c
        // 72".
        appendClocks(text, write.clock - now);
        now = write.clock;
        // No terminating zero here, hence the explicit length below. Data 0x3F becomes "d 3F".
        const char line[] = {write.data ? 'd' : 'a', ' ', Hex[write.value >> 4], Hex[write.value & 0xF], '\n'};
        text.append(line, sizeof(line));
    }
    if (log.endClock > now) appendClocks(text, log.endClock - now);
    return text;
}

}  // namespace render
