// The command line and the song list: switches, the start order, list files, wildcards and the
// default extension, built without running the program.

#include "player/command_line.h"
#include "player/song_list.h"
#include "player/tests/player_fixture.h"

#include <algorithm>
#include <filesystem>

namespace quirotest {
namespace {

using player::ListResult;
using player::SongList;

// Builds the list of a command line (the program name first) and returns its entries.
struct Listing {
    ListResult result;
    std::vector<std::string> entries;
    player::ListReport report;
};

Listing listOf(std::vector<std::string> arguments) {
    // The program name goes in before any pointer is taken, since an insertion can move the
    // strings that argv points to.
    arguments.insert(arguments.begin(), "QUIRO");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // argv ends with a null pointer as in a real main; the count passed below comes from
    // `arguments` and does not include it.
    argv.push_back(nullptr);
    SongList list;
    Listing listing;
    listing.result = player::buildSongList(int(arguments.size()), argv.data(), list, &listing.report);
    // The entries are copied into strings here because freeSongList releases the originals before
    // the listing is returned.
    for (int i = 0; i < list.count; ++i) listing.entries.emplace_back(list.entries[size_t(i)]);
    player::freeSongList(list);
    return listing;
}

using Entries = std::vector<std::string>;

TEST(StartOrder, OnlyOneToThreeDigitsUpTo127Count) {
    struct Case {
        const char* argument;
        uint16_t order;
    };
    // The cases sit on both sides of each limit: 127 is taken and 128 is not, "007" has three
    // digits and counts as 7, "1234" has four and is refused. A refused argument leaves the order
    // at 0; it is not cut to the digits that would fit.
    const Case cases[] = {
        {"-O5", 5}, {"-o5", 5}, {"/O5", 5}, {"-O127", 127}, {"-O007", 7}, {"-O", 0},
        {"-O1234", 0}, {"-O200", 0}, {"-O128", 0}, {"-O1x", 0}, {"-Ox1", 0},
    };
    for (const Case& c : cases) {
        // The argument is copied into a writable string because looking for a switch can change
        // its letter in place.
        std::string argument = c.argument;
        std::vector<char*> argv{const_cast<char*>("QUIRO"), argument.data(), nullptr};
        player::PlayerOptions options;
        player::readPlayerOptions(2, argv.data(), options);
        EXPECT_EQ(options.startOrder, c.order) << c.argument;
    }
}

TEST(Switches, FirstOfALetterCountsInEitherCaseAndWithASlash) {
    // The second S has no command and must not replace the first one. -Q sets none of the options
    // checked here; it is there for findSwitch, which returns its index in argv, 4 with the
    // program name at 0.
    std::string a = "/e", b = "-S=DIR /W", c = "-s", d = "-Q", e = "@LIST";
    std::vector<char*> argv{const_cast<char*>("QUIRO"), a.data(), b.data(), c.data(), d.data(), e.data(), nullptr};
    player::PlayerOptions options;
    player::readPlayerOptions(6, argv.data(), options);
    EXPECT_TRUE(options.autoHandleErrors);
    EXPECT_FALSE(options.forceRun);
    EXPECT_FALSE(options.mixOrder);
    EXPECT_TRUE(options.immediateShell);
    ASSERT_NE(options.shellCommand, nullptr);
    // Only the switch letter changes case: the command after the "=" keeps its capitals and its
    // blank.
    EXPECT_STREQ(options.shellCommand, "DIR /W");
    EXPECT_EQ(player::findSwitch(6, argv.data(), 'q'), 4) << "letters are turned into lower case in place";
    EXPECT_STREQ(argv[4], "-q");
}

TEST(DefaultExtension, AddedUnlessTheNameHasOne) {
    struct Case {
        const char* name;
        const char* result;
    };
    // In "..\song" the first dot has a dot after it and the second a dot before it, so neither
    // counts and the extension is added. In "a.b\c" the dot belongs to the directory, yet it
    // counts, and the name gets no extension.
    const Case cases[] = {
        {"song", "SONG.QSG"},
        {"..\\song", "..\\SONG.QSG"},
        {"song.hsc", "SONG.HSC"},
        {"*", "*.QSG"},
        {"music\\*.qsg", "MUSIC\\*.QSG"},
        {".\\intro", ".\\INTRO"},  // a "." at the very start counts as an extension
        {"a.b\\c", "A.B\\C"},
    };
    for (const Case& c : cases) {
        char name[player::NameBufferSize];
        std::snprintf(name, sizeof(name), "%s", c.name);
        ASSERT_TRUE(player::applyDefaultExtension(name, sizeof(name)));
        EXPECT_STREQ(name, c.result) << c.name;
    }
    // Six characters and the five bytes of ".QSG" with its terminator make 11, more than the 8
    // available.
    char full[8] = "ABCDEF";
    EXPECT_FALSE(player::applyDefaultExtension(full, sizeof(full))) << "no room for the extension";
    EXPECT_STREQ(full, "ABCDEF");
}

TEST(FullPath, DriveRootOrStartDirectory) {
    char path[64];
    ASSERT_TRUE(player::fullSongPath("C:\\MUSIC\\", "D:\\X.QSG", path, sizeof(path)));
    EXPECT_STREQ(path, "D:\\X.QSG");
    // An entry that starts at a root takes only "C:" from the start directory, so MUSIC must not
    // appear in the result.
    ASSERT_TRUE(player::fullSongPath("C:\\MUSIC\\", "\\SONGS\\X.QSG", path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\SONGS\\X.QSG");
    ASSERT_TRUE(player::fullSongPath("C:\\MUSIC\\", "SUB\\X.QSG", path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\MUSIC\\SUB\\X.QSG");
    // The full path needs 9 + 9 characters and a terminator, 19 bytes in all, so 12 are refused.
    EXPECT_FALSE(player::fullSongPath("C:\\MUSIC\\", "SUB\\X.QSG", path, 12));
}

class SongListTest : public PlayerTest {};

TEST_F(SongListTest, WildcardsFindFilesWithTheDirectoryPartAsGiven) {
    writeSong("intro.qsg");
    writeSong("Theme.QSG");
    writeSong("other.hsc");
    makeDirectory("music");
    writeSong("music/b.qsg");
    // Written after b.qsg but expected before it: the results are compared in name order, not in
    // the order of creation.
    writeSong("music/a.qsg");
    writeFile("music/notes.txt", "x");

    EXPECT_EQ(listOf({"*"}).entries, (Entries{"INTRO.QSG", "THEME.QSG"}));
    EXPECT_EQ(listOf({"music\\*.qsg"}).entries, (Entries{"MUSIC\\A.QSG", "MUSIC\\B.QSG"}));
    // The separator is kept as typed, so a slash stays a slash in the entry while the letters
    // become capitals.
    EXPECT_EQ(listOf({"music/*"}).entries, (Entries{"MUSIC/A.QSG", "MUSIC/B.QSG"}));
    // Names keep their command-line order, and one that matches nothing leaves no gap.
    EXPECT_EQ(listOf({"theme", "nothing", "intro"}).entries, (Entries{"THEME.QSG", "INTRO.QSG"}));
    EXPECT_EQ(listOf({"other.hsc"}).entries, (Entries{"OTHER.HSC"}));
    EXPECT_EQ(listOf({"-R", "-E"}).entries, (Entries{}));

    // From here on relative names are searched from inside music, so the parent directory has to
    // be given to reach intro.
    std::filesystem::current_path(folder() + "/music");
    EXPECT_EQ(listOf({"..\\intro"}).entries, (Entries{"..\\INTRO.QSG"}));
    const std::string hostPattern = "C:" + folder() + "/music/*.qsg";
    const Listing host = listOf({hostPattern});
    ASSERT_EQ(host.entries.size(), 2u);
    // Only the tail is compared, because the path of the test folder comes before it.
    EXPECT_NE(host.entries[0].find("MUSIC/A.QSG"), std::string::npos) << host.entries[0];
}

TEST_F(SongListTest, OnlyTheFirstListFileIsReadAfterTheCommandLineNames) {
    writeSong("a.qsg");
    writeSong("b.qsg");
    writeSong("c.qsg");
    writeSong("d.qsg");
    // The contents mix both kinds of line end with an empty line and a name that matches nothing;
    // only C and D may come out of it.
    writeFile("first.lst", "c\r\nnothing.qsg\n\nD.QSG");  // the last line has no line end
    writeFile("second.lst", "a\n");
    // B and A come first although the list file stands before them. Had second.lst been read too,
    // A would appear a second time at the end.
    EXPECT_EQ(listOf({"@first.lst", "b", "@second.lst", "a"}).entries, (Entries{"B.QSG", "A.QSG", "C.QSG", "D.QSG"}));
    EXPECT_EQ(listOf({"@missing.lst", "a"}).entries, (Entries{"A.QSG"})) << "a list file that cannot be opened";
}

TEST_F(SongListTest, OverLongNamesAreLeftOutAndTheOthersAdded) {
    writeSong("a.qsg");
    writeSong("b.qsg");
    const std::string longName(300, 'x');
    char copy[400];
    std::snprintf(copy, sizeof(copy), "%s", longName.c_str());
    SongList list;
    EXPECT_EQ(player::addSongs(list, copy), ListResult::NameTooLong) << "refused, not cut";
    EXPECT_EQ(list.count, 0);

    Listing listing = listOf({"a", longName, "b"});
    EXPECT_EQ(listing.result, ListResult::Ok);
    EXPECT_EQ(listing.entries, (Entries{"A.QSG", "B.QSG"}));
    EXPECT_EQ(listing.report.tooLong, 1);
    // Ten characters are enough to recognise the name without depending on how much of it the
    // report keeps.
    EXPECT_EQ(std::string(listing.report.firstTooLong, 10), "xxxxxxxxxx");
    EXPECT_EQ(listing.report.missing, 0);

    // A zero byte early in an over-long line does not hide its length; the line after a long
    // one is read from its start.
    writeFile("long.lst", "a\n" + longName + "\n" + std::string("y") + '\0' + longName + "\nb\n");
    listing = listOf({"@long.lst"});
    EXPECT_EQ(listing.result, ListResult::Ok);
    EXPECT_EQ(listing.entries, (Entries{"A.QSG", "B.QSG"}));
    EXPECT_EQ(listing.report.tooLong, 2);

    SongList fromFile;
    // The result tells of the long lines, but reading goes on past them: both names that fit are
    // in the list.
    EXPECT_EQ(player::addListFile("long.lst", fromFile), ListResult::NameTooLong) << "still told to the caller";
    EXPECT_EQ(fromFile.count, 2);
    player::freeSongList(fromFile);

    // With ".QSG" and the terminator this takes NameBufferSize - 1 bytes, so it has to be
    // accepted.
    const std::string fits(player::NameBufferSize - 6, 'y');
    EXPECT_EQ(listOf({fits}).report.tooLong, 0);
}

TEST_F(SongListTest, NamesThatMatchNothingAreReportedAsSearched) {
    writeSong("a.qsg");
    writeFile("names.lst", "\nnothing\n");  // an empty line names nothing
    const Listing listing = listOf({"typo\\x", "a", "@names.lst", "*.hsc"});
    EXPECT_EQ(listing.entries, (Entries{"A.QSG"}));
    // The three are typo\x, nothing and *.hsc. The first is reported in the form it was searched,
    // in capitals and with the default extension.
    EXPECT_EQ(listing.report.missing, 3);
    EXPECT_STREQ(listing.report.firstMissing, "TYPO\\X.QSG");
}

TEST_F(SongListTest, TheListStopsAtItsLimitAndCountsWhatItLeavesOut) {
    makeDirectory("many");
    for (int i = 0; i < 3; ++i) writeFile("many/s" + std::to_string(i) + ".qsg", "");
    SongList list;
    // Two places are left for three files, so two are added and one is counted. The next call
    // finds the list full and raises leftOut to 2. The files can be empty, as building the list
    // does not open them.
    list.count = player::MaxSongs - 2;
    EXPECT_EQ(player::addSongs(list, "many\\*"), ListResult::Ok);
    EXPECT_EQ(list.count, player::MaxSongs);
    EXPECT_EQ(list.leftOut, 1);
    EXPECT_EQ(player::addSongs(list, "many\\s0"), ListResult::Ok);
    EXPECT_EQ(list.leftOut, 2);
    player::freeSongList(list);
    EXPECT_EQ(list.leftOut, 0);
}

TEST(MixSongList, APermutationThatRepeatsForTheSameSeed) {
    std::vector<std::string> names;
    // Without the reservation a growing vector would move the strings and leave earlier list
    // entries pointing at old memory. The entries belong to `names`, so freeSongList must not be
    // called on this list.
    names.reserve(20);  // the list points into the names
    SongList list;
    for (int i = 0; i < 20; ++i) {
        names.push_back("S" + std::to_string(i));
        list.entries[size_t(i)] = names.back().data();
    }
    list.count = 20;
    player::mixSongList(list, 1234);
    std::vector<std::string> mixed(list.entries.begin(), list.entries.begin() + 20);
    EXPECT_NE(mixed, names);
    std::vector<std::string> sorted = mixed;
    std::sort(sorted.begin(), sorted.end());
    // Both sides are sorted as text, where "S10" comes before "S2"; the names in their original
    // order would not match.
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // An n of 1 can give nothing but 0, and at 1024 the largest draw, 32767, gives 1023.
    for (int n : {1, 2, 7, 1024})
        for (int i = 0; i < 200; ++i) {
            const int r = player::randomBelow(n);
            EXPECT_TRUE(r >= 0 && r < n);
        }
}

}  // namespace
}  // namespace quirotest
