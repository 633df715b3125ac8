// Start-up paths of the program: the usage screen, the fatal exits and their messages, the
// switches as the running program sees them.

#include "player/player_exit.h"
#include "player/tests/player_fixture.h"

namespace quirotest {
namespace {

using pc::PcKey;
using pc::ScriptedEnd;

class StartupTest : public PlayerTest {};

TEST_F(StartupTest, WithoutArgumentsTheUsageScreenWaitsForAKeyAndEndsWithZero) {
    // Scripted before the run starts: the look at 50 must come before the key at 100, because that
    // key closes the usage screen and brings the DOS screen back.
    checkAt(50, [&] {
        EXPECT_EQ(text(1, 1, 18), " Quellarion Player");
        EXPECT_EQ(attributeAt(1, 1), 0x4E);
        // Beware of the argument order: text takes the row first, attributeAt and characterAt the
        // column first. In row 3 "Format: " fills columns 1-8, so column 9 is the Q of QUIRO and
        // column 15 the s of songfile, each with its own colour.
        EXPECT_EQ(text(3, 1, 57), "Format: QUIRO songfile {songfile} @listfile {-switch(es)}");
        EXPECT_EQ(attributeAt(1, 3), 0x09);
        EXPECT_EQ(attributeAt(9, 3), 0x0F);
        EXPECT_EQ(attributeAt(15, 3), 0x07);
        EXPECT_EQ(text(5, 1, 12), "    Switches");
        EXPECT_EQ(attributeAt(5, 5), 0x0E);
        // The rule starts at column 5, under the S of Switches, and its last character is in
        // column 65.
        EXPECT_EQ(characterAt(5, 6), 0xC4);
        EXPECT_EQ(characterAt(65, 6), 0xC4);
        EXPECT_EQ(characterAt(66, 6), 0);
        EXPECT_EQ(text(7, 1, 38), "      -E       Auto-handle load errors");
        EXPECT_EQ(attributeAt(7, 7), 0x0B);
        EXPECT_EQ(attributeAt(16, 7), 0x03);
        EXPECT_EQ(text(11, 1, 34), "      -S[=cmd] Immediate DOS Shell");
        EXPECT_EQ(text(13, 1, 40), "While playing, press H to get more help.");
        EXPECT_EQ(text(15, 1, 35), "          - - - PRESS ANY KEY - - -");
        EXPECT_EQ(machine().video.cursorShape.hidden(), true);
    });
    typeAt(100, PcKey::Space);
    typeAt(100, PcKey::A);  // waiting as well: discarded
    EXPECT_EQ(runQuiro({}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
    // Null tells this ordinary end apart from a fatal exit, which leaves its message here.
    EXPECT_EQ(player::fatalExitMessage(), nullptr);
    EXPECT_EQ(standardOutput.substr(0, 30), "Quellarion Player version 1.25");
    EXPECT_EQ(standardOutput.back(), '\n');
    EXPECT_FALSE(machine().video.cursorShape.hidden()) << "the cursor is shown again";
    EXPECT_EQ(text(1), std::string(80, ' ')) << "the DOS screen is back";
}

struct FatalCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* title;
    std::vector<std::string> arguments;
    bool withCard;
    const char* message;
};

class FatalExitTest : public StartupTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalExitTest, ShowsItsMessageWaitsForAKeyAndEndsWithOne) {
    const FatalCase& c = GetParam();
    // Written for every case, so that NoCard fails for the card and not for a missing song, and
    // "nothing*" fails to match although a song is there.
    writeSong("song.qsg");
    if (!c.withCard) useMachineWithoutCard();
    checkAt(200, [&] {
        EXPECT_EQ(text(3, 1, int(std::strlen(c.message))), c.message);
        EXPECT_EQ(attributeAt(1, 3), 0x8C);
        EXPECT_EQ(text(4, 1, 16), "Press any key...");
    });
    typeAt(300, PcKey::Enter);
    EXPECT_EQ(runQuiro(c.arguments), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
    ASSERT_NE(player::fatalExitMessage(), nullptr);
    EXPECT_STREQ(player::fatalExitMessage(), c.message);
}

// "-R" alone names no song, so it ends like a pattern without matches.
INSTANTIATE_TEST_SUITE_P(Start, FatalExitTest,
    ::testing::Values(FatalCase{"OnlySwitches", {"-R"}, true, "No files found."},
                      FatalCase{"NothingMatches", {"nothing*", "@none.lst"}, true, "No files found."},
                      FatalCase{"NoCard", {"song"}, false, "FM Card not found."},
                      FatalCase{"LongName", {std::string(300, 'x')}, true, "Path name too long."}),
    [](const ::testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace quirotest
