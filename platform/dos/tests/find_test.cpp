/*
 * Checks the wildcard matcher by itself and then the directory search that takes such patterns. A
 * search starts with findFirst, which fills a FindState with the first match, and goes on with
 * findNext on the same state until an error code ends it. The helper findAll runs that sequence
 * and collects the names. The DosFind fixture builds the same small tree for each of its tests,
 * and the expected lists, in capitals and in order, depend on it.
 */
#include "platform/dos/find.h"
#include "platform/dos/tests/temporary_directory.h"
#include "platform/dos/wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {
namespace {

using testing::CurrentDirectoryScope;
using testing::TemporaryDirectory;

TEST(DosWildcards, MatchLikeDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"*.QSG", "song.qsg", true},
        {"*.QSG", "Song.QSG", true},
        {"*.QSG", "song.qsgx", false},
        {"*.QSG", "song.hsc", false},
        {"*.QSG", "a long host name.qsg", true},
        {"*.QSG", "old.song.qsg", true},
        {"S*.Q?G", "SONG.QSG", true},
        {"SONG?.QSG", "SONG1.QSG", true},
        {"SONG?.QSG", "SONG.QSG", true},  // '?' stands for nothing before the dot
        {"SONG?.QSG", "SONG12.QSG", false},
        {"???", "AB", true},
        {"???", "ABCD", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"README.*", "readme", true},
        {"README.*", "readme.txt", true},
        {"*", "anything.at.all", true},
        {"A*B*C", "axxbyyc", true},
        {"A*B*C", "axxbyy", false},
        {"SONG.QSG", "song.qsg", true},
        {"SONG.QSG", "song.qs", false},
        {"", "a", false},
        {"*", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosWildcards, ManyStarsStayFast) {
    // The name has no 'b', so matching by trial would go through a vast number of ways to split it
    // among 101 stars. The table used by matchesWildcard needs 202 rows of 256 cells, about 52,000
    // steps.
    std::string pattern;
    for (int i = 0; i < 100; ++i) pattern += "*a";
    pattern += "*b";
    EXPECT_FALSE(matchesWildcard(pattern, std::string(255, 'a')));
}

// Gathers the DOS names of a whole search. The code from findFirst goes to `first` if given, so a
// caller can tell why a list is empty.
std::vector<std::string> findAll(const std::string& pattern, uint8_t mask, ErrorCode* first = nullptr) {
    FindState state;
    std::vector<std::string> names;
    ErrorCode result = findFirst(pattern.c_str(), mask, state);
    if (first) *first = result;
    while (result == ErrorCode::None) {
        names.emplace_back(state.found.name);
        result = findNext(state);
    }
    // A search that has ended, or never found anything, must keep saying so when asked again.
    EXPECT_EQ(findNext(state), ErrorCode::NoMoreFiles);
    return names;
}

class DosFind : public ::testing::Test {
protected:
    // The tree has a directory whose name fits "*.QSG", a name with a leading dot that counts as
    // hidden, and names in mixed case. Sub has to be made before the file in it, since writeFile
    // creates no directories.
    DosFind() {
        dir.writeFile("intro.qsg", "12345");
        dir.writeFile("Zebra.QSG", "");
        dir.writeFile("tune.hsc", "");
        dir.writeFile("readme", "");
        dir.writeFile(".hidden.qsg", "");
        dir.makeDirectory("music.qsg");
        dir.makeDirectory("Sub");
        dir.writeFile("Sub/deep.qsg", "");
    }
    TemporaryDirectory dir;
};

TEST_F(DosFind, AttributeMaskAndPatternsChooseTheEntries) {
    using V = std::vector<std::string>;
    struct Case {
        std::string pattern;
        uint8_t mask;
        V names;
    };
    const std::string base = dir.dosPath();
    // The mask adds kinds of entries to the ordinary files, which are found even with 0. Hidden
    // adds the name with the leading dot; Directory adds directories, with "." and ".." where the
    // pattern fits them. The last row shows that a host path with forward slashes and no drive
    // works too.
    const std::vector<Case> cases = {
        {base + "*.QSG", attribute::Archive, V{"INTRO.QSG", "ZEBRA.QSG"}},
        {base + "*.QSG", 0, V{"INTRO.QSG", "ZEBRA.QSG"}},
        {base + "*.QSG", attribute::Hidden, V{".HIDDEN.QSG", "INTRO.QSG", "ZEBRA.QSG"}},
        {base + "*.QSG", attribute::Directory, V{"INTRO.QSG", "MUSIC.QSG", "ZEBRA.QSG"}},
        {base + "*.*", attribute::Directory, V{".", "..", "INTRO.QSG", "MUSIC.QSG", "README", "SUB", "TUNE.HSC",
                                                "ZEBRA.QSG"}},
        {base + "*", 0, V{"INTRO.QSG", "README", "TUNE.HSC", "ZEBRA.QSG"}},
        {base + "TUNE.HSC", 0x20, V{"TUNE.HSC"}},
        {base + "sub\\*.qsg", 0x20, V{"DEEP.QSG"}},
        {dir.path() + "/Sub/*.QSG", 0x20, V{"DEEP.QSG"}},
    };
    for (const Case& c : cases) EXPECT_EQ(findAll(c.pattern, c.mask), c.names) << c.pattern << " " << int(c.mask);
}

TEST_F(DosFind, EntryDescribesTheFile) {
    FindState state;
    ASSERT_EQ(findFirst(dir.dosPath("INTRO.*").c_str(), 0, state), ErrorCode::None);
    // The found entry carries both spellings: the DOS name in capitals and the name as the host
    // has it.
    EXPECT_STREQ(state.found.name, "INTRO.QSG");
    EXPECT_STREQ(state.found.hostName, "intro.qsg");
    EXPECT_EQ(state.found.size, 5u);
    EXPECT_EQ(state.found.attributes, attribute::Archive);
    // A DOS date holds the years since 1980 from bit 9 up, so 2020 gives 40.
    EXPECT_GE(state.found.date >> 9, 40);  // a year after 2019
    // The same state can be used for a new search, which replaces what the old one found.
    ASSERT_EQ(findFirst(dir.dosPath("SUB").c_str(), attribute::Directory, state), ErrorCode::None);
    EXPECT_EQ(state.found.attributes, attribute::Directory);
    EXPECT_EQ(state.found.size, 0u);
}

TEST_F(DosFind, RelativePatternsSearchTheCurrentDirectory) {
    CurrentDirectoryScope cd(dir.hostPath("Sub"));
    EXPECT_EQ(findAll("*.QSG", 0), std::vector<std::string>{"DEEP.QSG"});
    EXPECT_EQ(findAll("..\\Z*", 0), std::vector<std::string>{"ZEBRA.QSG"});
    // A drive letter without a backslash leaves the pattern relative to the current directory.
    EXPECT_EQ(findAll("C:*.qsg", 0), std::vector<std::string>{"DEEP.QSG"});
}

TEST_F(DosFind, SearchesThatFindNothingSayWhy) {
    struct Case {
        std::string pattern;
        uint8_t mask;
        ErrorCode result;
    };
    // A pattern with wildcards that fits nothing ends as NoMoreFiles, while a plain name that is
    // not there is FileNotFound. Wildcards count only in the last part: "S*\*.QSG" does not lead
    // into Sub but is a missing path.
    const std::vector<Case> cases = {
        {dir.dosPath("*.MOD"), 0, ErrorCode::NoMoreFiles},
        {dir.dosPath("NONE.QSG"), 0, ErrorCode::FileNotFound},
        {dir.dosPath("SUB"), 0, ErrorCode::FileNotFound},  // a directory, not asked for
        {dir.dosPath("MISSING\\*.QSG"), 0, ErrorCode::PathNotFound},
        {dir.dosPath("INTRO.QSG\\*.*"), 0, ErrorCode::PathNotFound},
        {dir.dosPath("S*\\*.QSG"), 0, ErrorCode::PathNotFound},
        {dir.dosPath(""), 0, ErrorCode::FileNotFound},
        {dir.dosPath(std::string(300, '?')), 0, ErrorCode::NoMoreFiles},
        {"D:\\*.*", 0, ErrorCode::InvalidDrive},
    };
    for (const Case& c : cases) {
        ErrorCode first;
        EXPECT_TRUE(findAll(c.pattern, c.mask, &first).empty()) << c.pattern;
        EXPECT_EQ(first, c.result) << c.pattern.substr(0, 80);
    }
    FindState state;
    EXPECT_EQ(findFirst(nullptr, 0, state), ErrorCode::PathNotFound);
}

TEST_F(DosFind, SeparateSearchesRunSideBySide) {
    FindState outer, inner;
    ASSERT_EQ(findFirst(dir.dosPath("*.QSG").c_str(), 0, outer), ErrorCode::None);
    ASSERT_EQ(findFirst(dir.dosPath("SUB\\*.QSG").c_str(), 0, inner), ErrorCode::None);
    // Each state keeps its own place, so starting the inner search does not disturb the outer one,
    // which goes on from INTRO.QSG to ZEBRA.QSG.
    EXPECT_EQ(findNext(outer), ErrorCode::None);
    EXPECT_STREQ(outer.found.name, "ZEBRA.QSG");
    EXPECT_STREQ(inner.found.name, "DEEP.QSG");
}

TEST_F(DosFind, DevicesAndPipesCountAsSystemEntries) {
    ASSERT_EQ(::mkfifo(dir.hostPath("pipe.qsg").c_str(), 0600), 0);
    EXPECT_EQ(findAll(dir.dosPath("PIPE.QSG"), 0x20).size(), 0u);
    // The pipe shows up only when the mask asks for system entries.
    EXPECT_EQ(findAll(dir.dosPath("PIPE.QSG"), attribute::System).size(), 1u);
}

TEST_F(DosFind, UnreadableDirectoryIsAccessDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ::chmod(dir.hostPath("Sub").c_str(), 0100);
    // Mode 0100 lets the owner pass through the directory but not list it, so the path is found
    // and only the listing fails.
    ErrorCode first;
    findAll(dir.dosPath("SUB\\*.*"), 0, &first);
    EXPECT_EQ(first, ErrorCode::AccessDenied);
}

}  // namespace
}  // namespace dos
