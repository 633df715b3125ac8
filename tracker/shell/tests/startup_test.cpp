// QUELL's start-up paths and exit codes, run as the program with its command line.

#include "tracker/tests/quell_fixture.h"

#include "platform/bios/boot.h"
#include "platform/dos/memory.h"
#include "tracker/shell/tracker_state.h"

#include <array>
#include <string>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::QuellTest;

// HooksAreInPlaceAtThePrompt refers to these by index, so their order matters: 0 clock, 1
// keyboard, 2 print screen, 3 user tick.
constexpr std::array<uint8_t, 4> HookedVectors{bios::TimerVector, bios::KeyboardVector, bios::PrintScreenVector,
                                               bios::UserTimerVector};

const char UsageText[] =
    "   Usage:\n         QUELL (songname.[QSG]) (option(s))\n\n            Options\n"
    "      -----------------------------------------------\n"
    "      -F          Run even if no FM-card is detected\n      -H or -?    Command line help\n"
    "      -P          Play the loaded song\n      -Oxx        Start at specified order (in hex)\n\n";

class StartupTest : public QuellTest {
protected:
    // Reads the handlers now in the machine's vector table. Taken before and after a run, two
    // equal results show that every hook was undone.
    std::array<pc::InterruptHandler, 4> vectors() const {
        std::array<pc::InterruptHandler, 4> handlers;
        for (size_t i = 0; i < handlers.size(); ++i) handlers[i] = machine().vectors.get(HookedVectors[i]);
        return handlers;
    }
    // The state at the song-type prompt, the first moment the program waits for a key.
    struct AtPrompt {
        bool reached = false;
        std::string songFileName;
        uint16_t playOnStart = 0, startOrder = 0;
        std::array<pc::InterruptHandler, 4> vectors{};
        bool ctrlBreakBlocked = false;
        int rows = 0;
    };
    // Runs the program up to the song-type prompt and returns what was seen there. The state is
    // copied at the moment the prompt appears, so the checks don't depend on what the end of the
    // run leaves behind.
    AtPrompt runToPrompt(const std::vector<std::string>& arguments) {
        AtPrompt seen;
        // "Select song type:" is 17 characters, which is exactly columns 33 to 49 of row 22.
        whenFirst([this] { return text(22, 33, 49) == "Select song type:"; },
                  [&] {
                      seen.reached = true;
                      seen.songFileName = editor.songFileName;
                      seen.playOnStart = editor.playOnStart;
                      seen.startOrder = editor.startOrder;
                      seen.vectors = vectors();
                      // Blocked is one bit among the key's flags, so it is masked out instead of
                      // comparing the whole value.
                      seen.ctrlBreakBlocked = (guard.keyFlags[CtrlBreak] & KeyGuard::Blocked) != 0;
                      seen.rows = machine().video.rows();
                  });
        typeAt(50, PcKey::F4);  // ignored by the prompt: the run ends while it waits
        endAt(200);
        runQuell(arguments);
        return seen;
    }
};

TEST_F(StartupTest, UsageTextComesFirstAndTouchesNothing) {
    // Dash or slash, small or capital letter, and a longer word starting with h all ask for help.
    // The option stands between a song name and -p to show that it wins over both.
    for (const char* help : {"-?", "-h", "/H", "-Help"}) {
        rebuildMachine();
        standardOutput.clear();
        // Has to be read after rebuildMachine, since the handlers must be compared with those of
        // the machine that this round runs on.
        const auto bios = vectors();
        EXPECT_EQ(runQuell({"song", help, "-p"}), pc::ScriptedEnd::Returned) << help;
        EXPECT_EQ(exitCode, 0) << help;
        EXPECT_EQ(standardOutput, UsageText) << help;
        EXPECT_EQ(vectors(), bios) << help;
        EXPECT_EQ(machine().video.rows(), 25) << help;
    }
}

TEST_F(StartupTest, NoCardEndsWithItsMessageUnlessForced) {
    useMachineWithoutCard();
    const auto bios = vectors();
    EXPECT_EQ(runQuell({"song"}), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(standardOutput, "FM Card not found.\n");
    EXPECT_EQ(vectors(), bios) << "the guard and the user tick hook are undone";
    EXPECT_EQ(machine().video.rows(), 25) << "the screen mode stays";

    // The machine is again one without a card, so reaching the prompt is due to -F alone.
    rebuildMachine(false);
    standardOutput.clear();
    const AtPrompt seen = runToPrompt({"-F"});
    EXPECT_TRUE(seen.reached);
    EXPECT_EQ(standardOutput, "");
    EXPECT_EQ(seen.rows, 50);
}

TEST_F(StartupTest, AnAllocationThatFailsEndsWithOutOfMemory) {
    // In their order: the window save buffer (1), the pattern blocks (2-65), the clipboards
    // (66, 67), the banks (68-73), the instrument clipboard (74), the file work buffer (75).
    for (int failing : {1, 30, 70, 75}) {
        rebuildMachine();
        standardOutput.clear();
        int calls = 0;
        // Counts from 1 and refuses just one call: with failing = 30, the first 29 succeed and the
        // 30th fails.
        dos::setAllocationGate([&](size_t) { return ++calls != failing; });
        const auto bios = vectors();
        EXPECT_EQ(runQuell({}), pc::ScriptedEnd::Returned) << failing;
        // Makes sure that the refused call was reached; with fewer allocations the gate would
        // never have refused one.
        EXPECT_GE(calls, failing);
        EXPECT_EQ(exitCode, 1) << failing;
        EXPECT_EQ(standardOutput, "Out of memory.\n") << failing;
        EXPECT_EQ(vectors(), bios) << failing;
        EXPECT_EQ(machine().video.rows(), 25) << failing;
        // The gate refers to the local variable calls, so it must be removed before this round
        // ends.
        dos::setAllocationGate({});
    }
}

TEST_F(StartupTest, HooksAreInPlaceAtThePrompt) {
    const auto bios = vectors();
    const AtPrompt seen = runToPrompt({});
    ASSERT_TRUE(seen.reached);
    EXPECT_EQ(seen.vectors[0], bios[0]) << "the engine hooks the clock only with the new song";
    EXPECT_NE(seen.vectors[1], bios[1]) << "the keyboard guard";
    EXPECT_NE(seen.vectors[2], bios[2]) << "the print screen guard";
    EXPECT_NE(seen.vectors[3], bios[3]) << "the user tick handler";
    EXPECT_TRUE(seen.ctrlBreakBlocked);
    EXPECT_EQ(seen.rows, 50);
}

TEST_F(StartupTest, TheSongNameInCapitalsWithTheDefaultExtension) {
    struct Case {
        std::string argument;
        const char* kept;
    };
    const Case cases[] = {
        {"song", "SONG.QSG"},
        {"tune.hsc", "TUNE.HSC"},
        {"\x91\x9B\x86", "\x92\x9D\x8F.QSG"},  // æøå
        {"..\\up", "..\\UP.QSG"},
    };
    for (const Case& c : cases) {
        rebuildMachine();
        // The option comes first here, so the name is found by being no option and not by its
        // place.
        const AtPrompt seen = runToPrompt({"-p", c.argument});
        EXPECT_TRUE(seen.reached) << c.argument;
        EXPECT_EQ(seen.songFileName, c.kept) << c.argument;
    }
}

TEST_F(StartupTest, ASongNameTooLongForItsStorageIsRefused) {
    const auto bios = vectors();
    // 36 letters, 4 for ".QSG" and the terminating zero make 41, one more than the 40 of
    // SongFileNameSize; 35 letters would just fit.
    EXPECT_EQ(runQuell({std::string(36, 'a'), "-p"}), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(standardOutput, "Song name too long.\n");
    EXPECT_EQ(vectors(), bios) << "nothing was installed yet";
    EXPECT_STREQ(editor.songFileName, "") << "nothing of it was kept";
}

TEST_F(StartupTest, StartOrderAndPlay) {
    struct Case {
        std::vector<std::string> arguments;
        uint16_t play, order;
    };
    // The order is read as hex: "a" is 10 and "10" is 16. An order that is refused, 80 (128) or
    // one with a stray letter, also cancels -p, so play is 0 there although the option was given.
    const Case cases[] = {
        {{"song", "-p", "-oa"}, 1, 10},
        {{"song", "/P", "-OA"}, 1, 10},
        {{"song", "-o10"}, 0, 16},
        {{"song", "-p", "-o80"}, 0, 0},
        {{"song", "-p", "-o1x"}, 0, 0},
    };
    for (const Case& c : cases) {
        rebuildMachine();
        standardOutput.clear();
        const AtPrompt seen = runToPrompt(c.arguments);
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        EXPECT_TRUE(seen.reached) << shown;
        EXPECT_EQ(seen.playOnStart, c.play) << shown;
        EXPECT_EQ(seen.startOrder, c.order) << shown;
        EXPECT_EQ(standardOutput, "") << "nothing is said about a start order";
    }
}

}  // namespace
}  // namespace tracker
