#pragma once
// Where the long options write: results on `out`, problems, warnings and the progress bar on
// `err` (the bar only when `progress`, which quiro sets when standard error is a terminal).

#include <cstdio>

namespace render {

struct ToolOutput {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool progress = false;
};

}  // namespace render
