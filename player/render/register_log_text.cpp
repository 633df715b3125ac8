/*
 * Turns chip writes into lines of text, gathered in text_ and handed to the output when a block is
 * full. The calls must come as begin, write for each bus write, then finish, because a time line
 * holds the difference from the clock before it. The first failed output sets ok_ to false, after
 * which nothing more is sent.
 */
#include "player/render/register_log_text.h"

#include "player/render/song_render.h"

#include <cstdio>

namespace render {

namespace {

// Text is handed on in blocks of this size.
constexpr size_t BlockBytes = 64 * 1024;
// The length comment is written with this many characters (padded with spaces), so that the
// real one fits its place: "total samples: 4295372400 (86400.000 s at 3579545/72 Hz)" and more.
constexpr size_t LengthWidth = 64;

void appendClocks(std::string& text, uint64_t clocks) {
    if (clocks == 0) return;
    char line[32];
    std::snprintf(line, sizeof(line), "c %llu\n", static_cast<unsigned long long>(clocks));
    text += line;
}

std::string lengthComment(uint64_t endClock) {
    const uint64_t samples = endClock / ClocksPerSample;
    char text[LengthWidth + 1];
    std::snprintf(text, sizeof(text), "total samples: %llu (%.3f s at 3579545/72 Hz)", (unsigned long long)samples,
                  double(samples) / NativeRateHz);
    std::string comment = text;
    comment.resize(LengthWidth, ' ');
    return comment;
}

}  // namespace

// The loop runs one step past the last comment, so that lengthAt equal to their number puts the
// length after them all.
bool RegisterLogWriter::begin(const std::vector<std::string>& comments, size_t lengthAt) {
    for (size_t i = 0; i <= comments.size(); ++i) {
        if (i == lengthAt) {
            // Bytes already handed on plus those still waiting give the place in the whole output.
            lengthOffset_ = written_ + text_.size();
            lengthKept_ = true;
            text_ += "# " + lengthComment(0) + "\n";
        }
        if (i == comments.size()) break;
        text_ += "# ";
        text_ += comments[i];
        text_ += '\n';
    }
    return flush();
}

bool RegisterLogWriter::write(const opl2::BusWrite& write) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    appendClocks(text_, write.clock - now_);
    now_ = write.clock;
    // A data write of 0xBD becomes "d BD".
    const char line[] = {write.data ? 'd' : 'a', ' ', Hex[write.value >> 4], Hex[write.value & 0xF], '\n'};
    text_.append(line, sizeof(line));
    return text_.size() < BlockBytes || flush();
}

bool RegisterLogWriter::finish(uint64_t endClock) {
    // The guard keeps the unsigned difference from wrapping.
    if (endClock > now_) appendClocks(text_, endClock - now_);
    if (!flush()) return false;
    if (!lengthKept_) return true;
    // Exactly as long as the line begin wrote, without its newline, so the overwrite leaves the
    // text around it alone.
    const std::string line = "# " + lengthComment(endClock);
    return ok_ = output_.overwrite(lengthOffset_, line.data(), line.size());
}

bool RegisterLogWriter::flush() {
    if (ok_ && !text_.empty()) ok_ = output_.append(text_.data(), text_.size());
    // Counted and cleared even after a failure, so that the text does not pile up in memory.
    written_ += text_.size();
    text_.clear();
    return ok_;
}

std::string formatRegisterLog(const opl2::RegisterLog& log, const std::vector<std::string>& comments) {
    MemoryOutput memory;
    RegisterLogWriter writer(memory);
    // One past the end matches no step in begin, so this text has no length comment.
    writer.begin(comments, comments.size() + 1);
    for (const opl2::BusWrite& write : log.writes) writer.write(write);
    writer.finish(log.endClock);
    return std::string(memory.bytes().begin(), memory.bytes().end());
}

}  // namespace render
