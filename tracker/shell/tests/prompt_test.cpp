// The song-type prompt: Left and Right toggle the choice, Enter takes it, nothing cancels it.

#include "tracker/screen/toolkit.h"
#include "tracker/shell/title_screen.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include <string>
#include <vector>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::TrackerTest;

class PromptTest : public TrackerTest {
protected:
    // Queues the keys 10 ms apart, the first at 20 ms, then runs the prompt on a cleared screen.
    // The result tells whether the prompt returned by itself or was still waiting when the keys
    // ran out.
    pc::ScriptedEnd prompt(std::initializer_list<PcKey> keys) {
        int ms = 10;
        for (PcKey key : keys) typeAt(ms += 10, key);
        return runOnScreen([] {
            clearScreen(0x10);
            runSongTypePrompt();
        });
    }
    // Whether the cells of the melodic and the percussive choice have these attributes.
    bool highlighted(uint8_t melodic, uint8_t percussive) const {
        for (int x = 19; x < 19 + 15; ++x)
            if (attributeAt(x, 25) != melodic) return false;
        for (int x = 38; x < 38 + 23; ++x)
            if (attributeAt(x, 25) != percussive) return false;
        return true;
    }
};

TEST_F(PromptTest, ArrowsToggleAndEnterChooses) {
    struct Case {
        std::initializer_list<PcKey> keys;
        SongMode chosen;
    };
    const Case cases[] = {
        {{PcKey::Enter}, SongMode::Melodic},
        {{PcKey::Right, PcKey::Enter}, SongMode::Percussive},
        {{PcKey::Left, PcKey::Enter}, SongMode::Percussive},  // both arrows toggle
        {{PcKey::Left, PcKey::Left, PcKey::Enter}, SongMode::Melodic},
        {{PcKey::Right, PcKey::Right, PcKey::Right, PcKey::KeypadEnter}, SongMode::Percussive},
        {{PcKey::Escape, PcKey::Enter}, SongMode::Melodic},  // Esc does nothing
        {{PcKey::Right, PcKey::Escape, PcKey::Space, PcKey::Up, PcKey::Enter}, SongMode::Percussive},
    };
    for (const Case& c : cases) {
        rebuildMachine();
        headerCopy.songMode = SongMode::Percussive;  // the prompt starts from the melodic choice anyway
        EXPECT_EQ(prompt(c.keys), pc::ScriptedEnd::Returned) << int(&c - cases);
        EXPECT_EQ(headerCopy.songMode, c.chosen) << int(&c - cases);
        EXPECT_EQ(saveToolkitState().windowRight, ScreenColumns) << "the window is closed";
    }
}

TEST_F(PromptTest, WindowShowsTheChoicesAndTheHighlightFollows) {
    std::vector<std::string> rows;
    bool melodicFirst = false, percussiveThen = false;
    // The looks at the screen fall between the keys: 15 ms is before Right at 20, and 25 ms is
    // after it but before Enter at 30 closes the window. What they see is stored and compared
    // after the run.
    checkAt(15, [&] {
        rows = {text(20, 16, 63), text(22, 17, 62), text(25, 17, 62)};
        melodicFirst = highlighted(0x5D, 0x70);
    });
    typeAt(20, PcKey::Right);
    // The same two attributes with their places swapped: 0x5D marks the current choice and 0x70
    // the other one.
    checkAt(25, [&] { percussiveThen = highlighted(0x70, 0x5D); });
    typeAt(30, PcKey::Enter);
    std::vector<uint8_t> before;
    runOnScreen([&] {
        clearScreen(0x10);
        runSongTypePrompt();
    });
    EXPECT_EQ(rows[0], "\xC9" + std::string(46, '\xCD') + "\xBB");
    EXPECT_EQ(rows[1], "                Select song type:             ");
    EXPECT_EQ(rows[2], "  9 Mel. Channels    6 Mel.+5 Perc. Channels  ");
    EXPECT_TRUE(melodicFirst);
    EXPECT_TRUE(percussiveThen);
    // Closed, the blue screen is back, shadow and all.
    for (int y = 20; y <= 28; ++y)
        for (int x = 16; x <= 65; ++x) ASSERT_EQ(attributeAt(x, y) << 8 | characterAt(x, y), 0x1000) << x << "," << y;
}

TEST_F(PromptTest, ThereIsNoWayOutButEnter) {
    // WaitingForKey shows that the keys were used up without the prompt returning; a key that
    // cancelled it would give Returned.
    EXPECT_EQ(prompt({PcKey::Escape, PcKey::F4, PcKey::Escape}), pc::ScriptedEnd::WaitingForKey);
    EXPECT_EQ(text(22, 33, 49), "Select song type:") << "still asking";
}

}  // namespace
}  // namespace tracker
