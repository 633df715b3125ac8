#pragma once
// A capture of chip writes as a register log, format version 2 (the text that
// opl2::parseRegisterLog reads): comment lines first, then one "a RR" or "d VV" line per bus
// write with "c N" lines for the chip clocks between them, and a last "c N" up to the end of
// the log, so that the log covers exactly endClock / 72 samples.

#include "platform/opl2/register_log.h"

#include <string>
#include <vector>

namespace render {

// `comments` become "# " lines at the top (each should be a single line of UTF-8 text).
std::string formatRegisterLog(const opl2::RegisterLog& log, const std::vector<std::string>& comments);

}  // namespace render
