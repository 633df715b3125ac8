// Songs at once, each in a process of its own: what each one writes comes out in the order of
// the list whatever order they end in, the same as one after another; a process that dies is
// reported for its song alone; and quiro's renders and descriptions go the same way.

#include "player/render/batch.h"
#include "player/render/tests/render_test_support.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace rendertest {
namespace {

// What one run of a batch gave: the result of runBatch and everything it wrote to its two streams.
struct Texts {
    bool ok = false;
    std::string out;
    std::string err;
};

// Runs `work` over `items` with their texts captured.
Texts runCaptured(const std::vector<render::BatchItem>& items, int jobs, const render::BatchWork& work,
                  const char* separator) {
    char* outData = nullptr;
    char* errData = nullptr;
    size_t outSize = 0, errSize = 0;
    // open_memstream writes into a buffer it allocates and grows itself. The pointer and size are
    // only dependable after a flush or close.
    std::FILE* out = open_memstream(&outData, &outSize);
    std::FILE* err = open_memstream(&errData, &errSize);
    Texts texts;
    texts.ok = render::runBatch(items, jobs, work, render::ToolOutput{out, err, false}, separator);
    // Both streams are closed before the texts are copied, since closing flushes them and settles
    // the final pointers and sizes. The buffers then belong to the caller and are released with
    // free.
    std::fclose(out);
    std::fclose(err);
    texts.out.assign(outData, outSize);
    texts.err.assign(errData, errSize);
    std::free(outData);
    std::free(errData);
    return texts;
}

// Six items, the later ones heavier (so that they start first); item 2 fails, item 4 writes
// no result.
std::vector<render::BatchItem> sixItems() {
    std::vector<render::BatchItem> items;
    for (int i = 0; i < 6; ++i) items.push_back({"item-" + std::to_string(i), double(i)});
    return items;
}

// Even items also write a problem, so item 2 gives a result and a problem yet fails, and item 4
// gives a problem alone while succeeding.
bool sixWork(size_t item, const render::ToolOutput& output, const render::ProgressReport& progress) {
    progress(uint64_t(item) * 1000, 0, 1);
    if (item != 4) std::fprintf(output.out, "result %zu\n", item);
    if (item % 2 == 0) std::fprintf(output.err, "problem %zu\n", item);
    return item != 2;
}

TEST(Batch, TextsComeInTheOrderOfTheItems) {
    // The separator stands only between results: item 4, which wrote none, adds no second one
    // after item 3, and none follows item 5. Item 2's result is kept although it failed.
    const std::string out = "result 0\n--\nresult 1\n--\nresult 2\n--\nresult 3\n--\nresult 5\n";
    const std::string err = "problem 0\nproblem 2\nproblem 4\n";
    // One item at a time, fewer jobs than items, and a job for every item must all give the same
    // texts.
    for (int jobs : {1, 3, 6}) {
        SCOPED_TRACE(jobs);
        const Texts texts = runCaptured(sixItems(), jobs, sixWork, "--\n");
        // One failed item, here item 2, is enough to make the whole batch report failure.
        EXPECT_FALSE(texts.ok);
        EXPECT_EQ(texts.out, out);
        EXPECT_EQ(texts.err, err);
    }
    const std::vector<render::BatchItem> items = sixItems();
    const auto succeeds = [](size_t item, const render::ToolOutput& output, const render::ProgressReport&) {
        std::fprintf(output.out, "%zu", item);
        return true;
    };
    EXPECT_TRUE(runCaptured(items, 4, succeeds, "").ok);
}

TEST(Batch, AProcessThatDiesFailsItsItemAlone) {
    const auto work = [](size_t item, const render::ToolOutput& output, const render::ProgressReport&) {
        std::fprintf(output.out, "result %zu\n", item);
        // This must run in the item's own process; in the test's process it would end the test
        // itself. SIGKILL cannot be caught, so the item never gets to return a value.
        if (item == 1) ::kill(::getpid(), SIGKILL);
        return true;
    };
    const Texts texts = runCaptured(sixItems(), 3, work, "");
    EXPECT_FALSE(texts.ok);
    // Nothing of item 1 appears, though it wrote its line before dying, and the items after it
    // still run.
    EXPECT_EQ(texts.out, "result 0\nresult 2\nresult 3\nresult 4\nresult 5\n");
    EXPECT_NE(texts.err.find("quiro: item-1: its process ended abnormally (signal 9"), std::string::npos) << texts.err;
}

using BatchRenderTest = RenderTest;

TEST_F(BatchRenderTest, SongsAtOnceGiveWhatTheyGiveOneAfterAnother) {
    makeDirectory("songs");
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        SongPlan plan;
        // Song a gets one order and song e five, all playing pattern 0.
        plan.orders = std::vector<uint8_t>(size_t(name[0] - 'a' + 1), 0);  // the later, the longer
        plan.cells = chord(4);
        writeSong(std::string("songs/") + name + ".qsg", plan);
    }
    // Replaces the good song c, so that the failure falls between songs that render.
    writeFile("songs/c.qsg", "damaged");
    for (const char* kind : {"oplog", "wav"}) {
        SCOPED_TRACE(kind);
        makeDirectory(std::string("one-") + kind);
        makeDirectory(std::string("many-") + kind);
        const std::string songs = path("songs/*.qsg");
        const RunResult one =
            run({"--jobs=1", "--render=" + path(std::string("one-") + kind + "/%s.") + kind, songs});
        const RunResult many =
            run({"--jobs=3", "--render=" + path(std::string("many-") + kind + "/%s.") + kind, songs});
        EXPECT_EQ(one.exitCode, 1);
        EXPECT_EQ(many.exitCode, 1);
        // The two runs write into different directories, so the messages match only if they name
        // no output path.
        EXPECT_EQ(many.err, one.err);
        EXPECT_NE(many.err.find("c.qsg: cannot load it"), std::string::npos) << many.err;
        const std::vector<std::string> expected{std::string("a.") + kind, std::string("b.") + kind,
                                                std::string("d.") + kind, std::string("e.") + kind};
        EXPECT_EQ(entries(std::string("many-") + kind), expected);
        for (const std::string& name : expected)
            EXPECT_TRUE(readBytes(std::string("many-") + kind + "/" + name) ==
                        readBytes(std::string("one-") + kind + "/" + name))
                << name;
        const std::vector<std::string> summary = lines(many.out);
        // Stops here on a wrong count, as the loop below indexes four lines.
        ASSERT_EQ(summary.size(), 4u) << many.out;
        // Finding the path at position 0 means the line starts with it: "a.wav" is cut to "a", so
        // the first line must begin with the path of songs/a.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(summary[i].find(path("songs/" + expected[i].substr(0, 1))), 0u);
    }

    const RunResult info = run({"--info", "--jobs=4", path("songs/*.qsg")});
    const RunResult infoOne = run({"--info", "--jobs=1", path("songs/*.qsg")});
    // The damaged song c fails the description run too, whatever the number of jobs.
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.out, infoOne.out);
    EXPECT_EQ(info.err, infoOne.err);
}

}  // namespace
}  // namespace rendertest
