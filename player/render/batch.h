#pragma once
// Several songs at once, one in each of up to N processes: a render or a silent pass of each
// song runs in a child process of its own, so that each has the whole emulated PC to itself
// (its machine, its DOS files and memory, the engine's hooks: all of them the state of one
// process, as on the PC they stand for), and a song that brings its process down fails alone.
// The children send their results, problems and progress through a pipe; the batch prints
// the results song by song in the order of the list as soon as each is complete, and keeps one
// progress line for the whole batch. The heaviest songs start first, so that a long song does
// not start last and keep the batch waiting on its own.
//
// With one job, or one song, the work is done in this process, one song after another.

#include "player/render/tool_output.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace render {

// How far a song's work has got: song time done (samples at the chip's rate), the order
// playing and how many orders the pass plays.
using ProgressReport = std::function<void(uint64_t samples, int order, int orders)>;

struct BatchItem {
    std::string label;  // the song, as the progress bar names it
    double weight = 0;  // the work it is expected to take, compared with the others
};

// A song's work: results on output.out, problems on output.err; true when it succeeded.
using BatchWork = std::function<bool(size_t item, const ToolOutput& output, const ProgressReport& progress)>;

// The processors this process may run on.
int availableProcessors();

// Runs the work of every item, `jobs` at a time, and writes what each wrote in the items'
// order, `separator` on output.out between two items that wrote results. True when every
// item's work succeeded.
bool runBatch(const std::vector<BatchItem>& items, int jobs, const BatchWork& work, const ToolOutput& output,
              const char* separator = "");

}  // namespace render
