// The sequencer: line steps, reading the packed pattern stream, order and pattern advance,
// breaks and jumps, the end of the song, and positioning.
//
// The packed stream holds run bytes 0xF0..0xFF, each standing for (low bits + 1) empty entries
// beginning with the one in whose place it stands, and literal entries of 3 bytes (melodic
// track) or 2 bytes (percussion track). A run may reach from one line into the next; skipCount
// carries what is left of it. The reader never goes past the pattern's packed size: data that
// ends early (a damaged file) reads as empty entries.

#include "engine/playback/playback_engine.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int LastLine = PatternLines - 1;

bool isRunByte(uint8_t byte) { return (byte & 0xF0) == RunByte; }
int runLength(uint8_t byte) { return (byte & 0x0F) + 1; }

// Holds the sequencer off while the main program repositions, restoring `running` afterwards.
class SequencerHold {
public:
    explicit SequencerHold(bool& running) : running_(running), wasRunning_(running) { running_ = false; }
    ~SequencerHold() { running_ = wasRunning_; }
    SequencerHold(const SequencerHold&) = delete;
    SequencerHold& operator=(const SequencerHold&) = delete;

private:
    bool& running_;
    bool wasRunning_;
};

}  // namespace

uint8_t PlaybackEngine::orderAt(int order) const {
    // An order list without an end marker ends after its last entry.
    if (order < 0 || order >= OrderListSize) return OrderEnd;
    return orderCopy[order];
}

void PlaybackEngine::startPattern(int pattern) {
    skipCount = 0;
    if (pattern < 0 || pattern >= MaxPatterns || !patternData[pattern]) {
        rowReader = rowEnd = nullptr;
        return;
    }
    rowReader = patternData[pattern];
    rowEnd = rowReader + patternSize[pattern];
}

void PlaybackEngine::positionAtLine(int line) {
    startPattern(currentPattern);
    const int entriesToPass = line >= 1 && line <= LastLine ? trackCount * line : 0;
    int passed = 0;
    bool lastWasRun = false;
    const uint8_t* reader = rowReader;
    while (passed < entriesToPass && reader < rowEnd) {
        const uint8_t byte = *reader;
        if (isRunByte(byte)) {
            passed += runLength(byte);
            ++reader;
            lastWasRun = true;
        } else {
            const int width = percussionMode && passed % MaxTracks >= 6 ? 2 : 3;
            reader += std::min<std::ptrdiff_t>(width, rowEnd - reader);
            ++passed;
            lastWasRun = false;
        }
    }
    // The rest of a run that reaches into the line, counting the entry it stands for.
    skipCount = lastWasRun && passed >= entriesToPass ? static_cast<uint16_t>(passed - entriesToPass + 1) : 0;
    rowReader = reader;
    currentLine = static_cast<uint16_t>(line);
}

void PlaybackEngine::jumpToOrder(int order) {
    SequencerHold hold(running);
    currentPattern = static_cast<int8_t>(orderAt(order));
    currentLine = 0;
    currentOrder = static_cast<uint16_t>(order);
    lineStarted = false;
    startPattern(currentPattern);
}

void PlaybackEngine::seekLine(int line) {
    SequencerHold hold(running);
    positionAtLine(line);
    lineStarted = false;
}

void PlaybackEngine::lineStep() {
    if (!breakPending && lineStarted) ++currentLine;
    lineStarted = true;

    if (breakPending || currentLine > LastLine) {
        if (jumpTarget < NoJumpTarget) {
            currentOrder = jumpTarget;
            songEnded = true;
        } else {
            ++currentOrder;
        }
        jumpTarget = NoJumpTarget;
        currentPattern = patternOfEntry(orderAt(currentOrder));
        breakPending = false;
        if (currentLine > LastLine) currentLine = 0;  // after a break it holds the target line
        if (currentPattern < 0) {
            // The end of the order list: round to the first order.
            currentOrder = 0;
            currentPattern = patternOfEntry(orderCopy[0]);
            songEnded = true;
        }
        startPattern(currentPattern);
        if (currentLine != 0) positionAtLine(currentLine);
    }

    for (int track = 0; track < trackCount; ++track) {
        effectKind[track] = EffectKind::None;
        if (skipCount > 0) {
            --skipCount;
            if (skipCount > 0) continue;
        }
        if (rowReader >= rowEnd) continue;
        const uint8_t byte = *rowReader;
        if (isRunByte(byte)) {
            skipCount = static_cast<uint16_t>(runLength(byte));
            ++rowReader;
            continue;
        }
        const std::ptrdiff_t width = isPercussionTrack(track) ? 2 : 3;
        if (rowEnd - rowReader < width) {
            rowReader = rowEnd;
            continue;
        }
        const uint8_t* entry = rowReader;
        rowReader += width;
        if (trackEnabled[track]) playEntry(track, entry);
    }

    if (currentLine > LastLine - 1 && !playsPattern(orderAt(currentOrder + 1))) songEnded = true;
}
