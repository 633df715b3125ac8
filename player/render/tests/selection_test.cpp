// The songs of the command line as --render and --info take them: all of them, however many
// (the player's list stops at 1024), a list file's line too long for a name skipped with a
// message, and a start order beyond 127 reported rather than taken as 0.

#include "player/render/song_selection.h"
#include "player/render/tests/render_test_support.h"

#include <cstdio>

namespace rendertest {
namespace {

class SelectionTest : public RenderTest {
protected:
    // Runs the selection on a command line with the program's name put first, and gives back what
    // it wrote to its error stream in `errors`.
    render::SongSelection select(const std::vector<std::string>& arguments, std::string& errors) {
        std::vector<std::string> line{"quiro"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        char* data = nullptr;
        size_t size = 0;
        std::FILE* err = open_memstream(&data, &size);
        render::SongSelection selection = render::selectSongs(line, err);
        // Closing comes before the read because `data` and `size` are only brought up to date by a
        // flush or a close. The buffer then belongs to this function, which copies and frees it.
        std::fclose(err);
        errors.assign(data, size);
        std::free(data);
        return selection;
    }
};

// 1100 files are more than the player's list holds. The files are empty, so this selection rests
// on names and not on song contents.
TEST_F(SelectionTest, EverySongIsTaken) {
    makeDirectory("many");
    for (int i = 0; i < 1100; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "many/s%04d.qsg", i);
        writeFile(name, "");
    }
    // s00* matches s0000 to s0099, all of them taken by the first pattern already. The total of
    // 1200 therefore also shows that duplicates are kept.
    writeFile("list.txt", path("many/s00*") + "\n");  // 100 more from a list file
    std::string list = path("list.txt");
    // The leading '@' marks the argument as a list file rather than a song.
    list.insert(list.begin(), '@');
    std::string errors;
    const render::SongSelection selection = select({path("many/*.qsg"), list}, errors);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(selection.failed);
    ASSERT_EQ(selection.songs.size(), 1200u);
    // Index 1099 is the last match of the first pattern and 1100 the first from the list file, so
    // the order of the arguments is kept.
    EXPECT_EQ(selection.songs[1099].baseName, "s1099");
    EXPECT_EQ(selection.songs[1100].baseName, "s0000");
}

TEST_F(SelectionTest, ListLineTooLongIsSkipped) {
    writeSong("a.qsg");
    writeSong("b.qsg");
    // The names are listed without their extension. The overlong name sits between two good ones
    // to show that reading goes on after it.
    writeFile("list.txt", path("a") + "\n" + std::string(400, 'x') + "\n" + path("b") + "\n");
    std::string list = path("list.txt");
    list.insert(list.begin(), '@');
    std::string errors;
    const render::SongSelection selection = select({list}, errors);
    // `failed` is set although both good songs are selected: a skipped line is an error but does
    // not empty the selection.
    EXPECT_TRUE(selection.failed);
    EXPECT_NE(errors.find("list.txt, line 2: name too long"), std::string::npos) << errors;
    ASSERT_EQ(selection.songs.size(), 2u);
    EXPECT_EQ(selection.songs[0].baseName, "a");
    EXPECT_EQ(selection.songs[1].baseName, "b");
}

TEST_F(SelectionTest, StartSwitchOutOfRangeIsReported) {
    const std::string song = writeSong("a.qsg");
    struct Case {
        const char* option;
        bool accepted;
        int order;
    };
    // Both switch characters and both letter cases are covered, with 127 and 128 on either side of
    // the limit. "-O0005" is refused for its four digits, although its value would fit.
    const Case cases[] = {{"-O5", true, 5}, {"/o127", true, 127}, {"-O128", false, 0}, {"-O1x", false, 0},
                          {"-O", false, 0}, {"-O0005", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        std::string errors;
        const render::SongSelection selection = select({song, c.option}, errors);
        EXPECT_EQ(selection.failed, !c.accepted);
        EXPECT_EQ(selection.startOrder, c.order);
        if (!c.accepted) {
            EXPECT_NE(errors.find(std::string(c.option) + ": the start order must be a number from 0 to 127"),
                      std::string::npos)
                << errors;
            // The song named before the bad switch is dropped too, so nothing is played from a
            // wrong order.
            EXPECT_TRUE(selection.songs.empty());
        }
    }
}

}  // namespace
}  // namespace rendertest
