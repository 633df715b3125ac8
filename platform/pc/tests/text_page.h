#pragma once
// The text page as tests read it: columns and rows counted from 1, as the programs' screens are
// described.

#include "platform/pc/text_video.h"

#include <cstdint>
#include <string>

namespace pc::testing {

// Characters x1..x2 of row y (character 0 read as a space).
inline std::string rowText(const TextVideo& video, int y, int x1 = 1, int x2 = TextVideo::Columns) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
        const uint8_t c = video.character(x - 1, y - 1);
        row += c == 0 ? ' ' : char(c);
    }
    return row;
}

}  // namespace pc::testing
