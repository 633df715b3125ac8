// Start-up paths of the program: the usage screen, the fatal exits and their messages, the
// switches as the running program sees them.

#include "player/list_notices.h"
#include "player/player_exit.h"
#include "player/tests/player_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace quirotest {
namespace {

using pc::PcKey;
using pc::ScriptedEnd;

class StartupTest : public PlayerTest {};

// Checks and keys are queued against machine time first and take effect only inside runQuiro: the
// screen is read at 50, while the program still waits, and the key at 100 ends the wait.
TEST_F(StartupTest, WithoutArgumentsTheUsageScreenWaitsForAKeyAndEndsWithZero) {
    checkAt(50, [&] {
        EXPECT_EQ(text(1, 1, 18), " Quellarion Player");
        // The coordinate order flips between helpers: text takes row, then column and length,
        // while attributeAt and characterAt take column, then row. So attributeAt(9, 3) below is
        // the Q of QUIRO in row 3, after the eight characters of "Format: ".
        EXPECT_EQ(attributeAt(1, 1), 0x4E);
        EXPECT_EQ(text(3, 1, 57), "Format: QUIRO songfile {songfile} @listfile {-switch(es)}");
        EXPECT_EQ(attributeAt(1, 3), 0x09);
        EXPECT_EQ(attributeAt(9, 3), 0x0F);
        EXPECT_EQ(attributeAt(15, 3), 0x07);
        EXPECT_EQ(text(5, 1, 12), "    Switches");
        EXPECT_EQ(attributeAt(5, 5), 0x0E);
        // The rule under the heading runs from column 5 to 65; the cell after it holds 0, not a
        // space.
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
    EXPECT_EQ(player::fatalExitMessage(), nullptr);
    EXPECT_EQ(standardOutput.substr(0, 30), "Quellarion Player version 1.25");
    EXPECT_EQ(standardOutput.back(), '\n');
    EXPECT_FALSE(machine().video.cursorShape.hidden()) << "the cursor is shown again";
    EXPECT_EQ(text(1), std::string(80, ' ')) << "the DOS screen is back";
}

struct FatalCase {
    // Also becomes the test's name suffix, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* title;
    std::vector<std::string> arguments;  // as the host gives them
    bool withCard;
    std::vector<std::string> notices;  // the lines about the song list above the message
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FatalCase.
void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.title; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class FatalExitTest : public StartupTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalExitTest, ShowsItsMessageWaitsForAKeyAndEndsWithOne) {
    const FatalCase& c = GetParam();
    // Written for every case, so "No files found." appears although the folder holds a song, and
    // in NoCard the song exists and only the card is absent.
    writeSong("song.qsg");
    if (!c.withCard) useMachineWithoutCard();
    // Notices start at row 3 and push the message down: with none it is in row 3 and the prompt in
    // row 4, with one they are in rows 4 and 5.
    const int messageRow = 3 + int(c.notices.size());
    checkAt(200, [&] {
        for (size_t i = 0; i < c.notices.size(); ++i) {
            // Compares the full 80 columns, so leftover text after a notice fails too. A notice
            // longer than 80 would make the unsigned subtraction wrap.
            EXPECT_EQ(text(3 + int(i)), c.notices[i] + std::string(80 - c.notices[i].size(), ' '));
            EXPECT_EQ(attributeAt(1, 3 + int(i)), 0x0C);
        }
        EXPECT_EQ(text(messageRow, 1, int(std::strlen(c.message))), c.message);
        // The notices' 0x0C with the top bit set, which is the blink bit of a text mode attribute.
        EXPECT_EQ(attributeAt(1, messageRow), 0x8C);
        EXPECT_EQ(text(messageRow + 1, 1, 16), "Press any key...");
    });
    typeAt(300, PcKey::Enter);
    EXPECT_EQ(runQuiro(fromHost(c.arguments)), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
    ASSERT_NE(player::fatalExitMessage(), nullptr);
    EXPECT_STREQ(player::fatalExitMessage(), c.message);
    for (size_t i = 0; i < c.notices.size(); ++i) {
        // Must abort on null, since the next line compares the pointer with a std::string.
        ASSERT_NE(player::listNotice(int(i)), nullptr) << "kept for the host";
        EXPECT_EQ(player::listNotice(int(i)), c.notices[i]);
    }
    EXPECT_EQ(player::listNotice(int(c.notices.size())), nullptr);
}

// In NothingMatches the one notice counts just the two song names, "nothing*" and "other"; the
// absent list file adds neither to the count nor a notice of its own.
INSTANTIATE_TEST_SUITE_P(Start, FatalExitTest,
    ::testing::Values(
        FatalCase{"OnlySwitches", {"-R"}, true, {}, "No files found."},
        FatalCase{"NothingMatches", {"nothing*", "@none.lst", "other"}, true,
                  {"Not found: NOTHING*.QSG (and 1 more)"}, "No files found."},
        // A host path that does not exist is a song name, never the switch /S.
        FatalCase{"MissingHostPath", {"/songs/typo/x.qsg"}, true, {"Not found: C:\\SONGS\\TYPO\\X.QSG"},
                  "No files found."},
        FatalCase{"NoCard", {"song"}, false, {}, "FM Card not found."},
        FatalCase{"OnlyANameTooLong", {std::string(300, 'x')}, true,
                  {"Name too long, left out: " + std::string(44, 'x') + "..."}, "No files found."}),
    [](const ::testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.title); });

TEST_F(StartupTest, ANameTooLongIsLeftOutWithANoticeAndTheOtherSongsPlay) {
    writeSong("a.qsg", slowSong());
    writeSong("b.qsg", slowSong());
    const std::string longName(300, 'x');
    writeFile("songs.lst", longName + "\nb\n");
    checkAt(200, [&] {
        // The suffix " (and 1 more)" takes 13 columns, so 31 characters of the name remain instead
        // of the 44 in OnlyANameTooLong; both notices end at column 72.
        EXPECT_EQ(text(3), "Name too long, left out: " + std::string(31, 'x') + "... (and 1 more)" + std::string(8, ' '));
        EXPECT_EQ(text(4, 1, 16), "Press any key...");
    });
    typeAt(300, PcKey::Space);
    checkAt(400, [&] { EXPECT_EQ(text(25, 1, 13), "Playing A.QSG"); });
    typeAt(500, PcKey::N);
    checkAt(600, [&] { EXPECT_EQ(text(25, 1, 13), "Playing B.QSG"); });
    play({"a", longName, "@songs.lst"}, 700);
    EXPECT_NE(player::listNotice(0), nullptr);
    EXPECT_EQ(player::fatalExitMessage(), nullptr);
}

// No key is typed here, yet the song is playing at 200; the notice is still recorded.
TEST_F(StartupTest, WithETheNoticesAreNotWaitedFor) {
    writeSong("a.qsg", slowSong());
    checkAt(200, [&] { EXPECT_EQ(text(25, 1, 13), "Playing A.QSG"); });
    play({"-E", "a", std::string(300, 'x')}, 300);
    ASSERT_NE(player::listNotice(0), nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(player::listNotice(0)).rfind("Name too long, left out: ", 0), 0u);
}

TEST_F(StartupTest, SongsBeyondTheListsLimitAreLeftOutWithANotice) {
    const std::string first = writeSong("song0000.qsg", slowSong());
    // With song0000 this makes MaxSongs + 6 files, 1030 for the limit of 1024, hence the six left
    // out.
    for (int i = 1; i < player::MaxSongs + 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "song%04d.qsg", i);
        std::filesystem::copy_file(first, folder() + "/" + name);
    }
    // Each file found takes a DOS call, and each call a step of machine time.
    whenFirst([&] { return text(4, 1, 16) == "Press any key..."; },
              [&] { EXPECT_EQ(text(3, 1, 46), "Song list full at 1024 songs: 6 more left out."); });
    // Has to come after the prompt has appeared, or the check above would not see the screen it
    // waits for.
    typeAt(3000, PcKey::Enter);
    checkAt(3100, [&] { EXPECT_EQ(text(25, 1, 20), "Playing SONG0000.QSG"); });
    play({"*"}, 3200);
}

}  // namespace
}  // namespace quirotest
