// The status screen while a song plays: track rows with meters, notes and effect names, the
// status panel, the pattern view, the help panel, the scroller, the song name line.

#include "player/tests/player_fixture.h"

namespace quirotest {
namespace {

using pc::PcKey;
using pc::ScriptedEnd;

class ScreenTest : public PlayerTest {};

TEST_F(ScreenTest, FirstLook) {
    SongSpec spec;
    spec.name = "Test Song";
    spec.text = "Hello from the song text";
    spec.cells = {{0, 0, 0, {note(1, 4), 0x0F, 0x20}}, {0, 1, 1, {note(2, 3), 0x01, 0x05}}};
    writeSong("song.qsg", spec);
    checkAt(1000, [&] {
        for (int y = 1; y <= 25; ++y) std::printf("%2d|%s|\n", y, text(y).c_str());
    });
    typeAt(1100, PcKey::Escape);
    EXPECT_EQ(runQuiro({"song"}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
}  // namespace quirotest
