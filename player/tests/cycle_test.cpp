// The song cycle: loading with its error policy, the start order, list files, wildcards, host
// paths and HSC songs as the running program takes them.

#include "player/player_exit.h"
#include "player/player_state.h"
#include "player/tests/player_fixture.h"
#include "platform/dos/memory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

namespace quirotest {
namespace {

using pc::PcKey;
using pc::ScriptedEnd;

// Tests queue their keys and checks by millisecond first and then call play or runQuiro, which
// takes the player through them. Whatever a queued check captures by reference has to live until
// that call returns.
class CycleTest : public PlayerTest {
protected:
    std::string statusLine() const { return text(25); }
    void expectStatus(int ms, const std::string& start) {
        checkAt(ms, [this, ms, start] {
            // Only the beginning of the line is compared, so a test can leave out the prompt or
            // the rest of a path.
            EXPECT_EQ(statusLine().substr(0, start.size()), start) << "at " << ms << " ms";
        });
    }
    // A round of the list without a song that plays ends the player on the start-up screen.
    void expectNothingPlayable(int ms) {
        // text takes the row first, while attributeAt takes the column first: both look at row 3
        // here. The prompt on row 4 still needs a key before the player returns.
        checkAt(ms, [this] {
            EXPECT_EQ(text(1, 1, 18), " Quellarion Player");
            EXPECT_EQ(text(3, 1, 24), "No song could be played.");
            EXPECT_EQ(attributeAt(1, 3), 0x8C);
            EXPECT_EQ(text(4, 1, 16), "Press any key...");
        });
    }
};

TEST_F(CycleTest, ADamagedSongAsksForEnterOrEsc) {
    writeFile("bad.qsg", "this is no song");
    writeSong("good.qsg", slowSong());
    expectStatus(200, "Error in song file BAD.QSG Enter: Next,  ESC: Quit");
    checkAt(200, [&] {
        EXPECT_EQ(attributeAt(1, 25), 0x4E);
        EXPECT_EQ(characterAt(1, 24), 0);
        EXPECT_EQ(attributeAt(1, 24), 0x11) << "the loading screen is blue";
        EXPECT_EQ(text(1, 1, 18), " Quellarion Player");
    });
    typeAt(300, PcKey::Space);  // other keys do nothing
    expectStatus(400, "Error in song file BAD.QSG");
    typeAt(500, PcKey::Enter);
    expectStatus(600, "Playing GOOD.QSG");
    // N on the last of two entries goes round to the first, so the prompt appears again: a song
    // that failed stays in the list.
    typeAt(700, PcKey::N);
    expectStatus(800, "Error in song file BAD.QSG");
    play({"bad", "good"}, 900);
}

TEST_F(CycleTest, ASongThatWentMissingIsReported) {
    writeSong("a.qsg", slowSong());
    const std::string b = writeSong("b.qsg", slowSong());
    // Both names are already in the list when the file is removed, so the loss shows only when N
    // makes the player load B.
    checkAt(200, [b] { std::filesystem::remove(b); });
    typeAt(300, PcKey::N);
    expectStatus(400, "File not found: B.QSG Enter: Next,  ESC: Quit");
    typeAt(500, PcKey::Enter);
    expectStatus(600, "Playing A.QSG");
    play({"a", "b"}, 700);
}

TEST_F(CycleTest, WithEFailingSongsAreSkippedSilently) {
    writeFile("bad.qsg", "this is no song");
    writeSong("good.qsg", slowSong());
    expectStatus(300, "Playing GOOD.QSG");
    // The way from GOOD back to GOOD leads over BAD, which must be passed without waiting for a
    // key.
    typeAt(400, PcKey::N);
    expectStatus(500, "Playing GOOD.QSG");
    play({"-E", "bad", "good"}, 600);
}

TEST_F(CycleTest, WithEAndOnlyFailingSongsThePlayerEndsAfterOneRound) {
    writeFile("bad1.qsg", "this is no song");
    writeFile("bad2.qsg", "nor is this");
    // A line is stored only when it differs from the last one stored, as the callback sees the
    // same text on many waits. A second round would add BAD1 again, so exactly two lines prove
    // that there was one round.
    std::vector<std::string> shown;  // each loading line as it changes
    clock().onEveryWait([&](pc::ScriptedClock&, pc::Ticks) {
        const std::string line = text(25, 1, 16);
        if (line.rfind("Loading", 0) == 0 && (shown.empty() || shown.back() != line)) shown.push_back(line);
    });
    expectNothingPlayable(200);
    // This key answers "Press any key..."; the failing songs themselves ask for nothing with /e.
    typeAt(300, PcKey::Enter);
    EXPECT_EQ(runQuiro({"/e", "bad*"}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading BAD1.QSG", "Loading BAD2.QSG"}));
    EXPECT_STREQ(player::fatalExitMessage(), "No song could be played.") << "for the host's standard error";
}

TEST_F(CycleTest, AfterARoundOfPromptsWithoutASongThatPlaysThePlayerEnds) {
    writeFile("bad.qsg", "this is no song");
    writeSong("good.qsg", slowSong());
    const std::string good = folder() + "/good.qsg";
    // GOOD has played once by now, but that must not keep the player going: BAD and then the
    // missing GOOD make a full round of two entries without a song that plays. The round is thus
    // counted from the last song that played, not from the start.
    checkAt(200, [good] { std::filesystem::remove(good); });  // it played once
    typeAt(300, PcKey::N);
    expectStatus(400, "Error in song file BAD.QSG");
    typeAt(500, PcKey::Enter);
    expectStatus(600, "File not found: GOOD.QSG");
    typeAt(700, PcKey::Enter);
    expectNothingPlayable(800);
    typeAt(900, PcKey::Enter);
    EXPECT_EQ(runQuiro({"good", "bad"}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
}

// Files that load but hold neither an order nor a pattern: an HSC name loads any file.
struct NothingToPlayCase {
    const char* title;
    const char* file;
    const char* contents;  // null: a song without orders and patterns
};

// GoogleTest finds this overload by its name and argument type and uses it to show the parameter
// in messages, where it would otherwise print the bytes of the struct.
void PrintTo(const NothingToPlayCase& c, std::ostream* out) { *out << c.title; }

class NothingToPlayTest : public CycleTest, public ::testing::WithParamInterface<NothingToPlayCase> {
protected:
    void writeCase() {
        const NothingToPlayCase& c = GetParam();
        // An empty string is not null: it writes a file of no bytes, while null builds a song file
        // with no orders and no patterns.
        if (c.contents) {
            writeFile(c.file, c.contents);
            return;
        }
        SongPlan empty;
        empty.orders = {};
        empty.patternCount = 0;
        writeSong(c.file, empty);
    }
};

TEST_P(NothingToPlayTest, GetsTheDamagedSongPromptAlone) {
    const NothingToPlayCase& c = GetParam();
    writeCase();
    std::string upper = c.file;
    // toupper is defined only for values of unsigned char and EOF, so a negative char has to be
    // converted first.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    expectStatus(200, "Error in song file " + upper + " Enter: Next,  ESC: Quit");
    // With a single entry, leaving the prompt completes the round, and the player ends instead of
    // loading the same file again.
    typeAt(300, PcKey::Enter);
    expectNothingPlayable(400);
    typeAt(500, PcKey::Enter);
    EXPECT_EQ(runQuiro({c.file}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
}

// The same prompt must not end the player when another entry can play: Enter goes on to GOOD.
TEST_P(NothingToPlayTest, GetsTheDamagedSongPromptInAList) {
    writeCase();
    writeSong("good.qsg", slowSong());
    expectStatus(200, "Error in song file ");
    typeAt(300, PcKey::Enter);
    expectStatus(400, "Playing GOOD.QSG");
    play({GetParam().file, "good"}, 500);
}

// The title becomes the end of the test's name, for which GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(File, NothingToPlayTest,
                         ::testing::Values(NothingToPlayCase{"EmptyHscFile", "empty.hsc", ""},
                                           NothingToPlayCase{"TextAsHsc", "text.hsc", "this is not a song\n"},
                                           NothingToPlayCase{"SongWithoutOrdersOrPatterns", "none.qsg", nullptr}),
                         [](const ::testing::TestParamInfo<NothingToPlayCase>& p) { return std::string(p.param.title); });

struct StartOrderCase {
    const char* argument;
    int order;
};

// Shows the argument as typed when a case fails, instead of the bytes of the struct.
void PrintTo(const StartOrderCase& c, std::ostream* out) { *out << c.argument; }

class StartOrderTest : public CycleTest, public ::testing::WithParamInterface<StartOrderCase> {};

TEST_P(StartOrderTest, EverySongStartsAtTheOrderGiven) {
    writeSong("a.qsg", slowSong(8));
    writeSong("b.qsg", slowSong(3));  // order 5 is its end marker: it starts at 0
    const int order = GetParam().order;
    // The panel label starts at column 64 and is ten characters wide, so the order number stands
    // at column 74 of row 4. Arguments that are no valid order must leave it at 0.
    checkAt(200, [this, order] { EXPECT_EQ(numberAt(74, 4), order); });
    typeAt(300, PcKey::N);
    checkAt(400, [this] {
        EXPECT_EQ(text(25, 1, 13), "Playing B.QSG");
        EXPECT_EQ(numberAt(74, 4), 0);
    });
    typeAt(500, PcKey::Escape);
    // The switch stands between the two names, so this also shows that it is not taken for a song
    // and holds for the songs on both sides of it.
    EXPECT_EQ(runQuiro({"a", GetParam().argument, "b"}), ScriptedEnd::Returned);
}

INSTANTIATE_TEST_SUITE_P(Switch, StartOrderTest,
                         ::testing::Values(StartOrderCase{"-O5", 5}, StartOrderCase{"-o5", 5}, StartOrderCase{"/O5", 5},
                                           StartOrderCase{"-O", 0}, StartOrderCase{"-O1234", 0},
                                           StartOrderCase{"-O200", 0}, StartOrderCase{"-O1x", 0}),
                         // The argument as written: "-O5" is DashO5, "/O5" SlashO5.
                         [](const ::testing::TestParamInfo<StartOrderCase>& p) {
                             // The signs have to be spelled out, as a test name may not contain
                             // them, and dropping them would give "-O5" and "/O5" the same name.
                             // "-o5" stays apart by its small letter.
                             std::string name;
                             for (const char* c = p.param.argument; *c; ++c) {
                                 if (*c == '-') name += "Dash";
                                 else if (*c == '/') name += "Slash";
                                 else name += *c;
                             }
                             return name;
                         });

TEST_F(CycleTest, AListFileAndAHostPath) {
    makeDirectory("music");
    writeSong("music/theme.qsg", slowSong());
    writeSong("intro.qsg", slowSong());
    writeFile("songs.lst", "music\\theme\n");
    const std::string hostPath = "C:" + folder() + "/intro.qsg";
    // The host path plays first although the list file is named before it: names from a list file
    // are added after those of the command line.
    expectStatus(200, "Playing C:");
    typeAt(300, PcKey::N);
    expectStatus(400, "Playing MUSIC\\THEME.QSG");
    play({"@songs.lst", hostPath}, 500);
}

TEST_F(CycleTest, SongNamesAreFoundFromTheStartDirectoryAfterTheShellMovedAway) {
    makeDirectory("elsewhere");
    writeSong("a.qsg", slowSong());
    writeSong("b.qsg", slowSong());
    const std::string elsewhere = folder() + "/elsewhere";
    // The names in the list are relative, so B is found only because its path is built from the
    // directory saved at the start and not from the current one.
    checkAt(200, [elsewhere] { std::filesystem::current_path(elsewhere); });
    typeAt(300, PcKey::N);
    expectStatus(400, "Playing B.QSG");
    typeAt(500, PcKey::Escape);
    EXPECT_EQ(runQuiro({"a", "b"}), ScriptedEnd::Returned);
}

TEST_F(CycleTest, AnHscSongIsImported) {
    const std::filesystem::path shared = std::filesystem::path(QUELL_SHARED_DIR) / "hsc" / "dge-techno.hsc";
    // The shared song lies outside the test folder, and where it is absent the test is skipped
    // rather than failed.
    if (!std::filesystem::exists(shared)) GTEST_SKIP() << "no shared HSC songs";
    std::filesystem::copy_file(shared, folder() + "/techno.hsc");
    checkAt(500, [&] {
        EXPECT_EQ(text(25, 1, 18), "Playing TECHNO.HSC");
        EXPECT_TRUE(player::engine.playing);
        // On row 5 the pattern number takes columns 74 and 75 and " (" the next two, so the total
        // starts at 78.
        EXPECT_GT(numberAt(76 + 2, 5), 0) << "its patterns";
    });
    play({"techno.hsc"}, 600);
}

TEST_F(CycleTest, AMixedListRepeatsInTheSameOrder) {
    for (const char* name : {"a.qsg", "b.qsg", "c.qsg", "d.qsg"}) writeSong(name, slowSong());
    std::vector<std::string> played;
    // Each title is read 50 ms before N moves on: reads at 100 to 800 ms, keys at 150 to 850, and
    // Esc at 900. Eight reads cover two rounds of the four songs.
    for (int i = 0; i < 8; ++i) {
        checkAt(100 + 100 * i, [this, &played] { played.push_back(text(25, 1, 13)); });
        typeAt(150 + 100 * i, PcKey::N);
    }
    typeAt(900, PcKey::Escape);
    EXPECT_EQ(runQuiro({"-R", "*"}), ScriptedEnd::Returned);
    // An ASSERT, because the iterators below reach four and eight elements into the vector and
    // need all of them to be there.
    ASSERT_EQ(played.size(), 8u);
    const std::vector<std::string> first(played.begin(), played.begin() + 4);
    EXPECT_EQ(std::vector<std::string>(played.begin() + 4, played.end()), first);
    // The mixed order depends on the time of day, so the test fixes none: the first round is
    // sorted and must hold each song once, and the second must repeat it.
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Playing A.QSG", "Playing B.QSG", "Playing C.QSG", "Playing D.QSG"}));
}

TEST_F(CycleTest, OutOfMemoryForTheSongList) {
    writeSong("a.qsg", slowSong());
    int allocations = 0;
    // The pattern buffer is the first allocation, the first list entry the second.
    dos::setAllocationGate([&](size_t) { return ++allocations < 2; });
    checkAt(200, [&] { EXPECT_EQ(text(3, 1, 14), "Out of memory."); });
    // The message waits for a key, so the player returns with its exit code only after this one.
    typeAt(300, PcKey::Enter);
    EXPECT_EQ(runQuiro({"a"}), ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 1);
}

}  // namespace
}  // namespace quirotest
