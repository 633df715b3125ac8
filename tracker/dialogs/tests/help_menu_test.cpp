// The help viewer's pages and keys, and the menu: its entries, its wrap, the keys that close it
// and the command the main loop then runs.

#include "tracker/dialogs/dialogs.h"

#include "platform/pc/cpu.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/play/play_control.h"
#include "tracker/play/tests/play_fixture.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

#include <string>
#include <vector>

namespace tracker {
namespace {

using playtest::Ms;
using playtest::PcKey;
using playtest::PlayTest;
using playtest::SongPlan;

// Lets a test photograph the text screen before and after a dialog, so that it can check that the
// dialog put back what its window covered.
class DialogTest : public PlayTest {
protected:
    // Every cell of the page (character and attribute), but for the live display box's place,
    // which hidePlayBox blanks to the screen's blue.
    std::vector<uint16_t> page() const {
        std::vector<uint16_t> cells;
        // Screen coordinates start at 1 and the cells go in row by row, 80 to a row and 4000 in
        // all. firstDifference turns an index back into a place by this order, so the cells of the
        // box are stored as 0 and not left out.
        for (int y = 1; y <= 50; ++y)
            for (int x = 1; x <= 80; ++x) {
                const bool inBox = x >= 60 && y >= 28 && y <= 48;
                // The attribute is the high byte and the character the low one: a frame corner
                // 0xC9 in attribute 0x3F becomes 0x3FC9.
                cells.push_back(inBox ? 0 : uint16_t(attributeAt(x, y) << 8 | characterAt(x, y)));
            }
        return cells;
    }
};

// Where two pages differ first, as "(x, y)"; empty when they are the same.
std::string firstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    // The index counts from 0 and the place from 1: index 0 gives (1, 1), index 85 gives (6, 2).
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return "(" + std::to_string(i % 80 + 1) + ", " + std::to_string(i / 80 + 1) + ")";
    // Reached when the common part is equal. A page that was never taken is empty, so against a
    // full one it reports "sizes" and not a match.
    return a.size() == b.size() ? "" : "sizes";
}

// The help page on the screen, by the text on its row 11 (-1: none).
int shownHelpPage(const DialogTest& test) {
    // The position in this list is the page number returned, so the order must follow the viewer's
    // pages.
    const char* const markers[] = {"Global keys", "Alt+W Clear", "General:", "The percussion",
                                   "Special effect codes:"};
    for (int page = 0; page < 5; ++page) {
        const std::string marker = markers[page];
        // text takes the row, then the first and last column, both included: "General:" has 8
        // characters and is read from columns 11 to 18.
        if (test.text(11, 11, 10 + int(marker.size())) == marker) return page;
    }
    return -1;
}

// Walks through the pages by key. The checks and keys are queued first and take effect while
// showHelp waits inside the run at the end.
TEST_F(DialogTest, HelpPagesTurnWithHomePgUpPgDnAndEndAndEscCloses) {
    struct Step {
        PcKey key;
        int page;
    };
    // The viewer opens on page 0. PageUp there and PageDown on page 4 stay put, X and Enter turn
    // nothing, and the last PageUp goes from page 3 back to 2.
    const Step steps[] = {
        {PcKey::PageUp, 0},  {PcKey::End, 4},      {PcKey::PageDown, 4}, {PcKey::Home, 0},
        {PcKey::PageDown, 1}, {PcKey::PageDown, 2}, {PcKey::X, 2},        {PcKey::PageDown, 3},
        {PcKey::Enter, 3},   {PcKey::PageUp, 2},
    };
    checkAt(50, [&] {
        EXPECT_EQ(shownHelpPage(*this), 0);
        EXPECT_EQ(characterAt(9, 9), 0xC9);
        EXPECT_EQ(attributeAt(9, 9), 0x3F);
        EXPECT_EQ(text(9, 38, 41), "Help") << "on the frame";
        EXPECT_EQ(attributeAt(38, 9), 0x3F);
        EXPECT_EQ(text(40, 11, 69), "Use PgUp, PgDn, Home and End to move through the help text.");
        EXPECT_EQ(attributeAt(11, 40), 0x30);
        EXPECT_EQ(text(12, 11, 17), "F1 Help");
        EXPECT_EQ(attributeAt(11, 12), 0x3D) << "the key";
        EXPECT_EQ(attributeAt(14, 12), 0x35) << "its description";
        EXPECT_EQ(attributeAt(11, 11), 0x3E) << "a heading";
        // The four arrow characters of the PC character set, which are control codes in ASCII, and
        // a comma.
        EXPECT_EQ(text(30, 11, 15), "\x18\x19\x1A\x1B,");
    });
    int time = 100;
    for (const Step& step : steps) {
        typeAt(time, step.key);
        // Each check falls halfway between its key and the next one. It holds a reference into
        // steps, which must therefore live until the run is over.
        checkAt(time + 50, [&step, this] { EXPECT_EQ(shownHelpPage(*this), step.page) << int(step.key); });
        time += 100;
    }
    // Page 2 as it stands after the last steps: one text wrapped by the window's width.
    checkAt(time, [this] {
        EXPECT_EQ(text(13, 11, 27), "Quellarion is a t");
        EXPECT_EQ(text(14, 10, 29), " synthesizer on the ");
        EXPECT_EQ(text(23, 11, 20), "An entry c");
        EXPECT_EQ(text(24, 20, 26), "C#4 C40");
        EXPECT_EQ(characterAt(20, 25), 0xD9);
        EXPECT_EQ(characterAt(24, 26), 0xC0);
        EXPECT_EQ(characterAt(22, 27), 0xD9);
        EXPECT_EQ(attributeAt(20, 24), 0x3F);
        EXPECT_EQ(text(36, 11, 45), "Set instrument, release sound, etc.");
        EXPECT_EQ(attributeAt(11, 36), 0x3E);
    });
    // Ten steps of 100 ms bring time to 1100: page 2 is checked then, and Esc at 1150 lets
    // showHelp return.
    typeAt(time + 50, PcKey::Escape);
    std::vector<uint16_t> before, after;
    runInNewSong(SongMode::Melodic, [&] {
        drawFullScreen();
        before = page();
        showHelp();
        after = page();
    });
    EXPECT_EQ(firstDifference(after, before), "") << "the screen under the window back";
}

TEST_F(DialogTest, TheHelpViewerHidesTheBoxAndShowsItAgainAsItWas) {
    // 99 remains if the check at 200 ms, while the viewer is open, never runs.
    uint16_t modeInside = 99, lastModeInside = 99;
    checkAt(200, [&] {
        modeInside = editor.playMode;
        lastModeInside = editor.lastPlayMode;
    });
    typeAt(300, PcKey::Escape);
    runInNewSong(SongMode::Percussive, [&] {
        buildSong({SongMode::Percussive, {0}});
        installUserTick();
        drawFullScreen();
        engine.startPlaying(song, 0, true, true);
        showPlayBox(PlayingPattern);
        showHelp();
        // Lets another 100 ms of machine time pass with the viewer closed before the box is looked
        // at.
        pc::waitPoint(pc::WaitReason::Sleep, 100 * Ms);
    });
    EXPECT_EQ(modeInside, NotPlaying);
    // While the viewer is open the playing mode is kept in lastPlayMode, from where it can come
    // back afterwards.
    EXPECT_EQ(lastModeInside, PlayingPattern);
    EXPECT_EQ(editor.playMode, PlayingPattern);
    EXPECT_EQ(characterAt(60, 28), 0xC9);
    EXPECT_EQ(characterAt(60, 48), 0xC8);
    EXPECT_EQ(boxText(29), "Playing pattern... ");
}

TEST_F(DialogTest, TheMenuWrapsAndReturnsTheKeyOfItsCommand) {
    struct Case {
        const char* name;
        std::vector<std::pair<PcKey, pc::Modifiers>> keys;
        int result;
    };
    // The results are BIOS key codes of the command's key, such as 0x3B for F1, and 0 for Esc. An
    // entry and its shortcut give the same number: Down, Enter and Ctrl+D both return 0x20.
    const Case cases[] = {
        {"Enter on the first entry", {{PcKey::Enter, {}}}, 0x3B},
        {"Up from the first entry to Quit", {{PcKey::Up, {}}, {PcKey::Enter, {}}}, 0x3E},
        {"Down from the last entry to Help", {{PcKey::End, {}}, {PcKey::Down, {}}, {PcKey::Enter, {}}}, 0x3B},
        {"Play pattern", {{PcKey::Down, {}}, {PcKey::Down, {}}, {PcKey::Down, {}}, {PcKey::Down, {}},
                          {PcKey::Down, {}}, {PcKey::Enter, {}}}, 0x40},
        {"End, Up: DOS Shell", {{PcKey::End, {}}, {PcKey::Up, {}}, {PcKey::Enter, {}}}, 0x1F},
        {"Home after moving", {{PcKey::Down, {}}, {PcKey::Home, {}}, {PcKey::Down, {}}, {PcKey::Enter, {}}}, 0x20},
        {"a letter does nothing", {{PcKey::X, {}}, {PcKey::Down, {}}, {PcKey::Enter, {}}}, 0x20},
        {"Esc", {{PcKey::Down, {}}, {PcKey::Escape, {}}}, 0},
        {"F9 closes it at once", {{PcKey::Down, {}}, {PcKey::F9, {}}}, 0x43},
        {"Shift+F8", {{PcKey::F8, {.shift = true}}}, 0x5B},
        {"Ctrl+D", {{PcKey::D, {.ctrl = true}}}, 0x20},
        {"Alt+S", {{PcKey::S, {.alt = true}}}, 0x1F},
        {"Alt+M", {{PcKey::M, {.alt = true}}}, 0x32},
        {"Alt+F11", {{PcKey::F11, {.alt = true}}}, 0x8B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine for each case, so the keys can again be timed from 100 ms and none is
        // left from the case before.
        rebuildMachine();
        int time = 100;
        for (const auto& [key, modifiers] : c.keys) {
            typeAt(time, key, modifiers);
            time += 50;
        }
        // No case expects -1, so it can't be mistaken for the 0 of Esc.
        int result = -1;
        std::vector<uint16_t> before, after;
        runInNewSong(SongMode::Melodic, [&] {
            drawFullScreen();
            before = page();
            result = showMenu();
            after = page();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(firstDifference(after, before), "") << "closed";
    }
}

TEST_F(DialogTest, TheMenuShowsItsEntriesWithTheChosenOneHighlighted) {
    checkAt(50, [this] {
        EXPECT_EQ(text(9, 35, 38), "Menu");
        EXPECT_EQ(attributeAt(35, 9), 0x5F);
        EXPECT_EQ(characterAt(19, 9), 0xC9);
        EXPECT_EQ(text(10, 21, 29), "Help (F1)");
        EXPECT_EQ(text(21, 21, 56), "Stop song and move to stop pos. (F8)");
        EXPECT_EQ(text(25, 21, 29), "Quit (F4)");
        EXPECT_EQ(attributeAt(21, 10), 0x7D);
        // The bar covers columns 21 to 59; column 60 already has the normal attribute again.
        EXPECT_EQ(attributeAt(59, 10), 0x7D);
        EXPECT_EQ(attributeAt(60, 10), 0x5F);
        EXPECT_EQ(attributeAt(21, 11), 0x5F);
    });
    // Up from the first entry, on row 10, wraps to the last, on row 25.
    typeAt(100, PcKey::Up);
    checkAt(150, [this] {
        EXPECT_EQ(attributeAt(21, 25), 0x7D) << "Quit chosen";
        EXPECT_EQ(attributeAt(21, 10), 0x5F);
    });
    typeAt(200, PcKey::Escape);
    runInNewSong(SongMode::Melodic, [] {
        drawFullScreen();
        showMenu();
    });
}

TEST_F(DialogTest, TheMainLoopRunsTheCommandChosenInTheMenu) {
    typeAt(50, PcKey::M, {.alt = true});
    // Four steps down from Help reach the fifth entry, at 100, 120, 140 and 160 ms, before the
    // Enter at 200.
    for (int i = 0; i < 4; ++i) typeAt(100 + 20 * i, PcKey::Down);
    typeAt(200, PcKey::Enter);  // Play song (F5)
    checkAt(500, [this] {
        EXPECT_TRUE(engine.isPlaying());
        EXPECT_EQ(editor.playMode, PlayingSong);
        EXPECT_EQ(boxText(29), "Playing song...    ");
    });
    // In the main loop Esc opens the menu, and inside the menu it closes it. So the menu opens at
    // 600, closes with F3 at 650, opens at 700 and closes at 800, while the song plays on.
    typeAt(600, PcKey::Escape);
    typeAt(650, PcKey::F3);  // no command yet here: the menu closes and nothing happens
    typeAt(700, PcKey::Escape);
    checkAt(750, [this] { EXPECT_EQ(text(10, 21, 29), "Help (F1)") << "the menu again"; });
    typeAt(800, PcKey::Escape);
    // The script has no keys left after 800 ms, so the run ends with the main loop waiting for
    // one.
    EXPECT_EQ(runLoop({SongMode::Melodic, {0}}), pc::ScriptedEnd::WaitingForKey);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_NE(text(10, 21, 29), "Help (F1)");
}

}  // namespace
}  // namespace tracker
