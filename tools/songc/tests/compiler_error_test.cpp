// The compiler's errors: each names the source line at fault and what is wrong with it.

#include "tools/songc/song_source.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Lines 1..5: a melodic song with one instrument; the cases add their lines from line 6 on.
const std::string Melodic = "mode melodic\ninstrument melodic 00\n op1\n op2\nend\n";
const std::string Percussive = "mode percussive\ninstrument melodic 00\n op1\n op2\nend\n";
// The least that completes a source: one empty pattern and an order list that plays it. Cases that
// are about patterns or the order list write their own in its place.
const std::string Ending = "pattern 00\nend\norder 00\n";

// One faulty source and the error expected for it; each is meant to hold a single fault, so that
// the reported line is unambiguous.
struct ErrorCase {
    // Also becomes the test's name, so it must stay unique after everything but letters and digits
    // has turned into '_'.
    const char* what;
    std::string source;
    // Counted from 1; 0 is for a fault that belongs to no line, such as an order list that is
    // missing altogether.
    int line;
    const char* message;  // a part of the message
};

const ErrorCase Cases[] = {
    {"unknown keyword", Melodic + "speed 3\n" + Ending, 6, "'speed' is not a keyword"},
    {"tempo out of range", Melodic + "tempo 32\n" + Ending, 6, "the tempo is 0..31, not '32'"},
    {"CI speed 0", Melodic + "ci-speed 0\n" + Ending, 6, "the CI speed is 1..16"},
    {"long name", "song \"Thirty-three characters of a name\"\n" + Melodic + Ending, 1, "more than 32"},
    {"unclosed quote", "song \"Ode\n" + Melodic + Ending, 1, "not closed"},
    {"mode twice", Melodic + "mode percussive\n" + Ending, 6, "'mode' is given twice"},
    {"no mode", "pattern 00\nend\norder 00\n", 1, "the mode (mode melodic or mode percussive) comes before"},
    {"instrument out of sequence", Melodic + "instrument melodic 02\n op1\n op2\nend\n" + Ending, 6,
     "this is melodic instrument 01 in the order written, not 02"},
    {"level out of range", "mode melodic\ninstrument melodic 00\n op1 level 64\n op2\nend\n" + Ending, 3,
     "the field 'level' takes 0..63, not '64'"},
    {"unknown operator field", "mode melodic\ninstrument melodic 00\n op1 mult 1\n op2\nend\n" + Ending, 3,
     "'mult' is not an operator field"},
    {"switch not on or off", "mode melodic\ninstrument melodic 00\n op1 vibrato yes\n op2\nend\n" + Ending, 3,
     "takes on or off, not 'yes'"},
    {"field twice", "mode melodic\ninstrument melodic 00\n op1 multi 1 multi 2\n op2\nend\n" + Ending, 3,
     "'multi' is given twice"},
    {"missing carrier", "mode melodic\ninstrument melodic 00\n op1\nend\n" + Ending, 4, "no op2 line"},
    {"instrument without end", "mode melodic\ninstrument melodic 00\n op1\n op2\n", 2, "has no 'end'"},
    {"drum in a melodic song", Melodic + "instrument snare-drum 00\n op\nend\n" + Ending, 6,
     "belong to a percussive song"},
    {"bad note", Melodic + "pattern 00\n00 | H-4\nend\norder 00\n", 7, "track 0: 'H-4' is not a note"},
    {"octave 8", Melodic + "pattern 00\n00 | | C-8\nend\norder 00\n", 7, "track 1: 'C-8' is not a note"},
    {"instrument and effect", Melodic + "pattern 00\n00 | C-4 00 C20\nend\norder 00\n", 7,
     "a cell with an instrument has no other effect"},
    {"bad effect code", Melodic + "pattern 00\n00 | C-4 .. C2X\nend\norder 00\n", 7, "'C2X' is not an effect code"},
    {"too many cells", Melodic + "pattern 00\n00 | | | | | | | | | | C-4\nend\norder 00\n", 7,
     "more than 9 cells"},
    {"line number out of range", Melodic + "pattern 00\n40 | C-4\nend\norder 00\n", 7, "line number 00..3F"},
    {"lines not rising", Melodic + "pattern 00\n08 | C-4\n04 | D-4\nend\norder 00\n", 8,
     "line 04 comes after line 08"},
    {"pattern twice", Melodic + "pattern 00\nend\npattern 00\nend\norder 00\n", 8, "pattern 00 is defined twice"},
    {"pattern without end", Melodic + "pattern 00\n00 | C-4\norder 00\n", 8,
     "the pattern block from line 6 has no 'end' before 'order'"},
    {"pattern without end at the end", Melodic + "order 00\npattern 00\n00 | C-4\n", 7,
     "the pattern block has no 'end'"},
    {"undefined pattern", Melodic + "pattern 00\nend\norder 00 01\n", 8, "pattern 01 is not defined"},
    {"empty order list", Melodic + "pattern 00\nend\n", 0, "the order list is empty"},
    {"undefined instrument in a cell", Melodic + "pattern 00\n00 | C-4 03\nend\norder 00\n", 7,
     "track 0: there is no melodic instrument 03"},
    {"undefined instrument by effect 9", Melodic + "pattern 00\n00 | | C-4 .. 901\nend\norder 00\n", 7,
     "track 1: there is no melodic instrument 01"},
    {"drum without instrument", Percussive + "pattern 00\n00 | | | | | | | | *\nend\norder 00\n", 7,
     "track 7 plays, but the song has no snare-drum instrument"},
    {"note on a drum track", Percussive + "pattern 00\n00 | | | | | | | C-4\nend\norder 00\n", 7,
     "track 6: 'C-4' is not a percussion hit"},
    {"track-instruments count", Melodic + "track-instruments 00 00\n" + Ending, 6,
     "one instrument for each of the 9 tracks, not 2"},
    {"end outside a block", Melodic + "end\n" + Ending, 6, "'end' without an instrument or pattern block"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase; a failure then shows the case's description instead of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

class CompilerErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompilerErrorTest, NamesTheLineAndTheFault) {
    const ErrorCase& c = GetParam();
    Song song;
    SourceError error;
    // EXPECT rather than ASSERT: the line and the message are still compared when an earlier check
    // fails, so one run shows everything that differs.
    EXPECT_FALSE(compileSongSource(c.source, song, error));
    EXPECT_EQ(error.line, c.line);
    // A part is enough, so the wording around it can change; the whole message is printed when the
    // part is not found.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompilerErrorTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ErrorCase>& param) {
                             // GoogleTest takes only letters, digits and '_' in a parameter's
                             // name: "CI speed 0" becomes "CI_speed_0".
                             std::string name = param.param.what;
                             for (char& c : name) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The counterpart of the table: Melodic with a plain pattern compiles, so the cases built on it
// fail through the lines they add.
TEST(CompilerErrorTest, AGoodSourceReportsNoError) {
    Song song;
    SourceError error;
    EXPECT_TRUE(compileSongSource(Melodic + "pattern 00\n00 | C-4\nend\norder 00\n", song, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_TRUE(error.message.empty());
}

}  // namespace
