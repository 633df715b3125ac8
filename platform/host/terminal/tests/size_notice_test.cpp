// The notice of a terminal too small for the page: the size needed, the program's way to quit,
// and what is kept when even the notice does not fit.

#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/size_notice.h"
#include "platform/host/terminal/tests/fake_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::terminal {
namespace {

// Ends each line with "|" rather than separating them, so an empty list gives "" while a single
// empty line would give "|".
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "|";
    return s;
}

// `shown` is in the form `joined` returns, for a page of 80 x 50.
struct Case {
    TerminalSize actual;
    const char* shown;
};

TEST(SizeNotice, SaysHowToQuitAndKeepsTheSizeNeededAndTheWayOutLongest) {
    const std::string hint = "F4, then Y, quits.";
    // At 80 columns, going from 4 rows to 1 drops the request to enlarge, then the actual size,
    // then the hint. At 30 columns the first sentence wraps, its first part filling exactly 30, so
    // 4 rows hold only what 3 hold at 80.
    const Case cases[] = {
        {{80, 24},
         "The screen needs a terminal of 80 x 50 characters.|This one is 80 x 24.|Please make the window larger.|"
         "F4, then Y, quits.|"},
        {{80, 3}, "The screen needs a terminal of 80 x 50 characters.|This one is 80 x 3.|F4, then Y, quits.|"},
        {{80, 2}, "The screen needs a terminal of 80 x 50 characters.|F4, then Y, quits.|"},
        {{80, 1}, "The screen needs a terminal of 80 x 50 characters.|"},
        {{30, 4}, "The screen needs a terminal of|80 x 50 characters.|This one is 30 x 4.|F4, then Y, quits.|"},
        {{30, 3}, "The screen needs a terminal of|80 x 50 characters.|F4, then Y, quits.|"},
        {{80, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(sizeNoticeLines({80, 50}, c.actual, hint)), c.shown)
            << c.actual.columns << " x " << c.actual.rows;
    // With no hint to keep, the second row goes to the actual size.
    EXPECT_EQ(joined(sizeNoticeLines({80, 25}, {80, 2})),
              "The screen needs a terminal of 80 x 25 characters.|This one is 80 x 2.|")
        << "without a hint";
}

TEST(SizeNotice, TheRendererShowsTheProgramsHintForTheModeItSet) {
    ScreenRenderer renderer;
    renderer.setSizeNoticeHint("Esc quits.");
    // Must match the fake terminal's size below, as the renderer is told it separately.
    renderer.setTerminalSize({80, 20});
    testing::FakeTerminal terminal(80, 20);
    ScreenSnapshot screen;
    // 25 rows on a terminal of 20 bring up the notice.
    screen.rows = 25;
    terminal.apply(renderer.frame(screen));
    std::string all;
    // The newline between rows means each phrase must be found whole within one row.
    for (int r = 0; r < 20; ++r) all += terminal.rowText(r) + "\n";
    EXPECT_NE(all.find("80 x 25 characters"), std::string::npos) << all;
    EXPECT_NE(all.find("Esc quits."), std::string::npos) << all;
}

}  // namespace
}  // namespace host::terminal
