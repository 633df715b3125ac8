#pragma once
// A capture of chip writes as a register log, format version 2 (the text that
// opl2::parseRegisterLog reads): comment lines first, then one "a RR" or "d VV" line per bus
// write with "c N" lines for the chip clocks between them, and a last "c N" up to the end of
// the log, so that the log covers exactly endClock / 72 samples.
//
// The writer makes the text as the writes come and hands it on in blocks, so that a log of an
// hour needs no more memory than one of a minute. Among the comments it keeps a place for the
// log's length, which it fills in at the end.

#include "player/render/byte_output.h"
#include "platform/opl2/register_log.h"

#include <string>
#include <vector>

namespace render {

class RegisterLogWriter {
public:
    explicit RegisterLogWriter(ByteOutput& output) : output_(output) {}

    // `comments` become "# " lines at the top (each should be a single line of UTF-8 text); the
    // length ("total samples: N (S s at 3579545/72 Hz)") goes in before comments[lengthAt], or
    // nowhere when lengthAt is beyond them.
    bool begin(const std::vector<std::string>& comments, size_t lengthAt);
    // The next write, in clock order.
    bool write(const opl2::BusWrite& write);
    // The time up to `endClock` and the length comment; false when a write failed.
    bool finish(uint64_t endClock);

private:
    bool flush();

    ByteOutput& output_;
    std::string text_;
    uint64_t written_ = 0;        // bytes handed on so far
    uint64_t now_ = 0;            // the clock of the last write
    uint64_t lengthOffset_ = 0;   // where the length comment stands
    bool lengthKept_ = false;
    bool ok_ = true;
};

// The whole text of a log at once.
std::string formatRegisterLog(const opl2::RegisterLog& log, const std::vector<std::string>& comments);

}  // namespace render
