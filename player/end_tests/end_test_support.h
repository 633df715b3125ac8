#pragma once
// What the end tests share: the program, a song that plays for hours, and the children of a
// process (to find quiro under the shell of a tmux pane).

#include "player/tests/player_fixture.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace quirotest {

inline const std::string Quiro = std::string(QUELL_BINARY_DIR) + "/bin/quiro";

// Notes on every line of one pattern, 128 orders of it at tempo 31 and CI speed 1: about four
// hours of song.
inline SongPlan longSong() {
    SongPlan plan;
    plan.name = "Four hours";
    plan.tempo = 31;
    plan.ciSpeed = 1;
    plan.orders.assign(128, 0);
    for (int line = 0; line < 64; ++line)
        plan.cells.push_back({0, line, line % 9, {note(1 + line % 12, 3 + line % 3), 0, 0}});
    return plan;
}

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent);

}  // namespace quirotest
