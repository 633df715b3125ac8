// The long options: what they accept and refuse, that a command line without them is left to
// the player, --help and --version, and the output names of several songs.

#include "player/render/render_command.h"
#include "player/render/song_render.h"
#include "player/render/tests/render_test_support.h"
#include "player/render/tool_options.h"

namespace rendertest {
namespace {

// One row of the table below: the arguments after the program name, and the verdict expected of
// the parser. `errorPart` is searched for as a substring, so a row pins down the telling words of
// a message and not its whole wording; accepted rows leave it empty, as it is then not read.
struct OptionCase {
    std::vector<std::string> arguments;
    bool accepted;
    std::string errorPart;  // when refused
};

// Number ranges are tried at their edges: 127 passes and 128 fails for the start order, 256 and
// 257 likewise for the jobs. `1e3` must be refused whole, not read as 1 with a rest. The
// `--frobnicate` row shows that `--help` doesn't excuse an unknown option beside it.
TEST(ToolOptions, AcceptedAndRefused) {
    const OptionCase cases[] = {
        {{"--render=x.wav", "song"}, true, ""},
        {{"--info", "song"}, true, ""},
        {{"--render=x.wav", "--start-order=127", "--max-seconds=86400", "--rate=48000"}, true, ""},
        {{"--render=x.wav", "--rate=native"}, true, ""},
        {{"--help", "--frobnicate"}, false, "unknown option --frobnicate"},
        {{"--render"}, false, "--render=FILE"},
        {{"--render="}, false, "--render=FILE"},
        {{"--render=x.wav", "--start-order=128"}, false, "0 to 127"},
        {{"--render=x.wav", "--start-order=-1"}, false, "0 to 127"},
        {{"--render=x.wav", "--start-order="}, false, "0 to 127"},
        {{"--render=x.wav", "--max-seconds=0"}, false, "1 to 86400"},
        {{"--render=x.wav", "--max-seconds=1e3"}, false, "1 to 86400"},
        {{"--render=x.wav", "--rate=22050"}, false, "44100, 48000 or native"},
        {{"--info", "--rate=48000"}, false, "--rate goes with --render"},
        {{"--info", "--render=x.wav"}, false, "one at a time"},
        {{"--start-order=3", "song"}, false, "go with --render or --info"},
        {{"--info=yes"}, false, "takes no value"},
        {{"--render=x.wav", "--fade-seconds=0", "--jobs=256"}, true, ""},
        {{"--info", "--jobs=1"}, true, ""},
        {{"--render=x.wav", "--fade-seconds=61"}, false, "0 to 60"},
        {{"--render=x.wav", "--jobs=0"}, false, "1 to 256"},
        {{"--render=x.wav", "--jobs=257"}, false, "1 to 256"},
        {{"--info", "--fade-seconds=3"}, false, "--fade-seconds goes with --render"},
    };
    for (const OptionCase& c : cases) {
        // Element 0 takes the place of the program name, as in main's argv.
        std::vector<std::string> texts{"quiro"};
        texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers are taken only once `texts` is complete: a later insertion could move the
        // strings and leave them dangling. No null pointer closes the array, so the parser has to
        // go by the count.
        for (std::string& text : texts) argv.push_back(text.data());
        render::ToolOptions options;
        std::string error;
        const bool accepted = render::parseToolOptions(int(argv.size()), argv.data(), options, error);
        // Every row needs at least one argument for this index to exist.
        SCOPED_TRACE(texts[1]);
        EXPECT_EQ(accepted, c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

// Long options are taken out wherever they stand, and what remains keeps its order with the
// program name still first. Switches with either `-` or `/` and the `@` list pass through
// untouched.
TEST(ToolOptions, DosArgumentsKeepTheirOrderWithoutTheLongOptions) {
    std::vector<std::string> texts{"quiro", "-o5", "--render=x.wav", "song", "/R", "--rate=native", "@list"};
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    render::ToolOptions options;
    std::string error;
    ASSERT_TRUE(render::parseToolOptions(int(argv.size()), argv.data(), options, error)) << error;
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"quiro", "-o5", "song", "/R", "@list"}));
    EXPECT_EQ(options.rateHz, render::NativeRate);
}

using LongOptionsTest = RenderTest;

TEST_F(LongOptionsTest, CommandLineWithoutLongOptionsIsThePlayers) {
    // The first element spells out its type because the loop deduces the list's element type from
    // it; the bare braces after it then convert to that type.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"song.qsg", "-O5"}, {"-", "/S=dir"}}) {
        const RunResult result = run(arguments);
        EXPECT_FALSE(result.handled);
        // Joined, so that one comparison proves both streams empty.
        EXPECT_EQ(result.out + result.err, "");
    }
}

// The help has to cover the player's own short switches as well as the long options, since
// `--help` is answered here and not left to the player.
TEST_F(LongOptionsTest, HelpAndVersion) {
    const RunResult help = run({"--help"});
    EXPECT_TRUE(help.handled);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part : {"-E ", "-F ", "-Onnn", "-R ", "-S[=cmd]", "@listfile", "--render=FILE", "--start-order=N",
                             "--max-seconds=N", "--fade-seconds=N", "--rate=R", "--jobs=N", "--info", "--version",
                             ".oplog", ".vgm", "%s"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Quellarion Player version 1.25\n");
}

// The message is compared whole: program name, the rule, then the argument as typed. `handled`
// stays true, so a mistyped long option doesn't fall through to the player.
TEST_F(LongOptionsTest, BadOptionIsReportedWithExitCode1) {
    const RunResult result = run({"--render=x.wav", "--rate=11025", "song.qsg"});
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quiro: --rate takes 44100, 48000 or native: --rate=11025\n");
}

// The fade of a cut: 5 s, the last quarter of a shorter cut, or as asked, never beyond the cut.
TEST(ToolOptions, FadeLength) {
    struct Case {
        uint64_t maxSeconds;
        // Empty means the option wasn't given, which differs from 0, a request for no fade at all.
        std::optional<uint64_t> fadeSeconds;
        uint64_t samples;
    };
    // At 20 s a quarter is just 5 s, where the two default rules meet; at 8 s the quarter gives 2
    // s. Asking for 10 s in a cut of 2 s yields 2 s.
    const Case cases[] = {
        {600, {}, render::samplesInSeconds(5)},      {20, {}, render::samplesInSeconds(5)},
        {8, {}, render::samplesInSeconds(8) / 4},    {600, 60, render::samplesInSeconds(60)},
        {2, 10, render::samplesInSeconds(2)},        {600, 0, 0},
    };
    for (const Case& c : cases) {
        render::ToolOptions options;
        options.maxSeconds = c.maxSeconds;
        options.fadeSeconds = c.fadeSeconds;
        EXPECT_EQ(render::fadeSamples(options), c.samples) << c.maxSeconds;
    }
}

TEST(OutputNames, ForEachSong) {
    struct Case {
        const char* target;
        bool directory;
        const char* expected;
    };
    // Each `%s` is replaced, not just the first. A directory gets the song's name with `.wav`, and
    // a slash already at its end isn't doubled. A plain file name ignores the song's name.
    const Case cases[] = {
        {"out/%s.flac", false, "out/Intro.flac"},
        {"%s-%s.vgm", false, "Intro-Intro.vgm"},
        {"out", true, "out/Intro.wav"},
        {"out/", true, "out/Intro.wav"},
        {"single.ogg", false, "single.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(render::outputPathFor(c.target, "Intro", c.directory), c.expected) << c.target;
}

TEST_F(LongOptionsTest, SeveralSongsFromNamesWildcardsAndAListFile) {
    makeDirectory("music");
    makeDirectory("out");
    writeSong("music/Intro.qsg");
    writeSong("music/theme.qsg");
    writeSong("End.qsg");
    // The list names the song without its extension; the last summary line checks that `End.qsg`
    // was found for it.
    writeFile("list.txt", path("End") + "\n");
    std::string list = path("list.txt");
    list.insert(list.begin(), '@');
    const RunResult result = run({"--render=" + path("out/%s.oplog"), path("music/*"), list});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The directory's entries are expected by name, so End comes first here though it is the last
    // song rendered in the summary.
    EXPECT_EQ(entries("out"), (std::vector<std::string>{"End.oplog", "Intro.oplog", "theme.oplog"}));
    const std::vector<std::string> summary = lines(result.out);
    // Stops the test here on a wrong count, as the lines below index into the summary.
    ASSERT_EQ(summary.size(), 3u);
    // In the order of the song list: the command line's names, then the list file's.
    EXPECT_EQ(summary[0].find(path("music/Intro.qsg") + " -> " + path("out/Intro.oplog") + ": 0:0"), 0u) << summary[0];
    EXPECT_NE(summary[2].find("End.qsg -> "), std::string::npos) << summary[2];
    EXPECT_NE(summary[2].find("x real time"), std::string::npos) << summary[2];
}

}  // namespace
}  // namespace rendertest
