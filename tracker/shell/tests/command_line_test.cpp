// The command line's switches, the start order, and the song name's capitals and extension.

#include "tracker/shell/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tracker {
namespace {

// A command line the functions may change in place, as DOS hands it over.
class Line {
public:
    // The strings are all in place before their addresses are taken: a vector that grows moves its
    // strings, and pointers taken earlier would dangle. For the same reason a Line is not to be
    // copied once built. The closing null is not counted by argc(), as in a real argv.
    Line(std::initializer_list<std::string> arguments) : texts_{"QUELL"} {
        texts_.insert(texts_.end(), arguments);
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return int(texts_.size()); }
    char** argv() { return pointers_.data(); }
    // Reads the same storage that argv() points into, so a test sees the changes a function made
    // in place.
    const std::string& operator[](size_t i) const { return texts_[i]; }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The searches return an index into argv. Index 0 is the program's name, so 0 can stand for "not
// found". A lone "-" has no second character and matches none of the letters searched for.
TEST(CommandLineTest, SwitchesByTheirSecondCharacterInAnyCase) {
    Line line{"song", "/P", "-Fast", "-", "/o1F"};
    EXPECT_EQ(findSwitch(line.argc(), line.argv(), 'p'), 2);
    EXPECT_EQ(line[2], "/p") << "lower-cased in place";
    EXPECT_EQ(findSwitch(line.argc(), line.argv(), 'F'), 3) << "-Fast counts as -F";
    EXPECT_EQ(findSwitch(line.argc(), line.argv(), 'o'), 5);
    EXPECT_EQ(findSwitch(line.argc(), line.argv(), 'h'), 0);
    // The name is the first argument that is not a switch, wherever it stands: index 1 here, index
    // 2 in nameLast, and 0 when there are switches alone.
    EXPECT_EQ(findFirstName(line.argc(), line.argv()), 1);

    Line switchesOnly{"-p", "/f"};
    EXPECT_EQ(findFirstName(switchesOnly.argc(), switchesOnly.argv()), 0);
    Line nameLast{"-p", "tune"};
    EXPECT_EQ(findFirstName(nameLast.argc(), nameLast.argv()), 2);
}

// The whole text has to be hex digits that fit 16 bits: "ffff" is the largest value taken and
// "10000" is refused. A sign, a leading blank or an empty text is refused too, while leading zeros
// are accepted.
TEST(CommandLineTest, HexNumbers) {
    struct Case {
        const char* text;
        bool valid;
        uint16_t value;
    };
    const Case cases[] = {
        {"a", true, 10},   {"A", true, 10},    {"1F", true, 31},  {"7f", true, 127},
        {"ffff", true, 0xFFFF}, {"0010", true, 16}, {"10000", false, 0}, {"", false, 0},
        {"1G", false, 0},  {"-1", false, 0},   {" 1", false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no case yields: a refused text must leave it untouched, which the
        // second check below shows.
        uint16_t value = 0x5555;
        EXPECT_EQ(parseHex(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value, c.valid ? c.value : 0x5555) << '"' << c.text << '"';
    }
}

// An order that is too large, malformed or absent after -O also cancels -P: with "-o80", which is
// 128, the song does not play and the order stays 0, while "-o7F", 127, is accepted. The name's
// index is reported with the usage switch as well, as in "song /h".
TEST(CommandLineTest, StartOptions) {
    struct Case {
        std::initializer_list<std::string> arguments;
        bool usage, force, play;
        uint16_t order;
        int name;
    };
    const Case cases[] = {
        {{"-?"}, true, false, false, 0, 0},
        {{"song", "/h"}, true, false, false, 0, 1},
        {{"-Help"}, true, false, false, 0, 0},
        {{"song", "-P", "-OA"}, false, false, true, 10, 1},
        {{"/p", "-oa", "song"}, false, false, true, 10, 3},
        {{"song", "-O10"}, false, false, false, 16, 1},  // -O without -P: not played
        {{"song", "-p", "-o7F"}, false, false, true, 127, 1},
        {{"song", "-p", "-o80"}, false, false, false, 0, 1},  // beyond the order list
        {{"song", "-p", "-o1z"}, false, false, false, 0, 1},  // not a hex number
        {{"song", "-p", "-o"}, false, false, false, 0, 1},
        {{"-fast", "song"}, false, true, false, 0, 2},
        {{}, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Line line(c.arguments);
        const StartOptions options = readStartOptions(line.argc(), line.argv());
        // The arguments joined into one text, so that a failed check names the command line it
        // came from.
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        EXPECT_EQ(options.usage, c.usage) << shown;
        EXPECT_EQ(options.forceRun, c.force) << shown;
        EXPECT_EQ(options.playOnStart, c.play) << shown;
        EXPECT_EQ(options.startOrder, c.order) << shown;
        EXPECT_EQ(options.nameIndex, c.name) << shown;
    }
}

// Letters are changed byte by byte in place and the length stays the same. Besides a to z, three
// pairs of code page 865 are mapped: 0x91 to 0x92, 0x9B to 0x9D and 0x86 to 0x8F. Digits,
// punctuation and path separators pass through.
TEST(CommandLineTest, NamesInCapitalsWithCodePage865Letters) {
    struct Case {
        const char* typed;
        const char* normalised;
    };
    const Case cases[] = {
        {"song.qsg", "SONG.QSG"},
        {"c:\\music\\Tune_1.hsc", "C:\\MUSIC\\TUNE_1.HSC"},
        {"\x91\x9B\x86", "\x92\x9D\x8F"},     // æ ø å
        {"\x92\x9D\x8F", "\x92\x9D\x8F"},     // Æ Ø Å stay
        {"\x84\x94\x81", "\x84\x94\x81"},     // other national letters stay as they are
    };
    for (const Case& c : cases) {
        std::string name = c.typed;
        normaliseName(name.data());
        EXPECT_EQ(name, c.normalised) << c.typed;
    }
}

// A dot in a directory part does not count as an extension: "..\SONG" is completed, "..\OLD.QSG"
// is not. A name that ends in a dot is left alone, and an empty name becomes the bare extension.
TEST(CommandLineTest, DefaultExtension) {
    struct Case {
        const char* name;
        const char* completed;
    };
    const Case cases[] = {
        {"SONG", "SONG.QSG"},          {"SONG.HSC", "SONG.HSC"},       {"A.B", "A.B"},
        {"..\\SONG", "..\\SONG.QSG"},  {"..\\OLD.QSG", "..\\OLD.QSG"}, {"SONG.", "SONG."},
        {".QSG", ".QSG"},              {"A..B", "A..B.QSG"},           {"", ".QSG"},
    };
    for (const Case& c : cases) {
        // Room for the name, the four characters that may be added and the closing null; the
        // function is told the full size.
        char name[40] = {};
        std::strcpy(name, c.name);
        EXPECT_TRUE(applyDefaultExtension(name, sizeof name)) << c.name;
        EXPECT_STREQ(name, c.completed) << c.name;
    }
}

// The limit applies to the completed name: 35 characters plus ".QSG" make 39, and the closing null
// fills the 40 bytes. One more character would need 41.
TEST(CommandLineTest, ASongNameThatDoesNotFitIsRefusedWhole) {
    char name[40];
    const std::string fits(35, 'n');  // with ".QSG" 39 characters: the storage's full length
    EXPECT_TRUE(takeSongName(fits.c_str(), name, sizeof name));
    EXPECT_EQ(std::string(name), std::string(35, 'N') + ".QSG");

    const std::string oneTooMany(36, 'n');
    EXPECT_FALSE(takeSongName(oneTooMany.c_str(), name, sizeof name));
    // A refusal empties the storage, so neither a cut-off name nor the one accepted before remains
    // in it.
    EXPECT_STREQ(name, "");
    const std::string farTooLong(300, 'x');
    EXPECT_FALSE(takeSongName(farTooLong.c_str(), name, sizeof name));
    EXPECT_STREQ(name, "");
    // A name that brings its own extension gets nothing added, so it may be 39 characters long as
    // typed.
    const std::string withExtension = std::string(35, 'x') + ".hsc";
    EXPECT_TRUE(takeSongName(withExtension.c_str(), name, sizeof name)) << "39 characters with their own extension";
    EXPECT_EQ(std::string(name), std::string(35, 'X') + ".HSC");
}

}  // namespace
}  // namespace tracker
