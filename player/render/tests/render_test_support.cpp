/*
 * Builds the inputs of a render test and runs the long options in the test's own process. Songs
 * and plain files go into the fixture's scratch folder, and the same short names lead back to them
 * for checks. A run passes a made-up command line to the option code and returns its exit code,
 * its handled flag and both captured streams.
 */
#include "player/render/tests/render_test_support.h"

#include "engine/song/pattern.h"
#include "player/render/long_options.h"
#include "player/render/text_capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rendertest {

std::vector<Cell> chord(int tracks, int pattern) {
    std::vector<Cell> cells;
    for (int track = 0; track < tracks; ++track) {
        cells.push_back({pattern, 0, track, {note(1 + track, 3), 0, 0}});
        cells.push_back({pattern, 16, track, {note(12 - track, 4), 0, 0}});
        cells.push_back({pattern, 40, track, {ReleaseNote, 0, 0}});
    }
    return cells;
}

std::string RenderTest::writeSong(const std::string& name, const SongPlan& plan) {
    return quirotest::saveTestSong(path(name), plan);
}

std::string RenderTest::writeFile(const std::string& name, const std::string& contents) {
    folder_.writeFile(name, contents);
    return path(name);
}

void RenderTest::makeDirectory(const std::string& name) { folder_.makeDirectory(name); }

bool RenderTest::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

std::vector<std::string> RenderTest::entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? folder_.path() : path(folder)))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> RenderTest::readBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RunResult RenderTest::run(const std::vector<std::string>& arguments) {
    std::vector<std::string> texts{"quiro"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `texts`, which must not grow or change from here until
    // the run is over.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    render::TextCapture out, err;
    RunResult result;
    result.exitCode = render::runLongOptions(int(texts.size()), argv.data(), result.handled,
                                             render::ToolOutput{out.file(), err.file(), false});
    // The text is copied out while the captures still live; their destructors free the buffers.
    result.out = out.text();
    result.err = err.text();
    return result;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        // "a\n\nb\n" gives "a", "" and "b": blank lines stay, but a final newline adds no empty
        // entry.
        result.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return result;
}

}  // namespace rendertest
