#pragma once
// Fixtures of the render tests: a scratch folder, small songs built in code and saved with the
// song writer, and runs of quiro's long options with their output captured.

#include "platform/dos/tests/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rendertest {

// One entry of a pattern: melodic note byte, effect, parameter (or hit/effect and parameter on a
// percussion track).
struct Cell {
    int pattern = 0;
    int line = 0;
    int track = 0;
    uint8_t bytes[3] = {};
};

constexpr uint8_t note(int name, int octave) { return uint8_t(name << 4 | octave); }

struct SongPlan {
    bool percussive = false;
    int tempo = 0;
    int ciSpeed = 8;
    std::string name = "Test song";
    std::optional<std::string> text;
    std::vector<uint8_t> orders{0};
    int patternCount = 1;
    std::vector<Cell> cells;
    int instruments = 2;
};

// Notes on every melodic track in line 0, and more a few lines on: all voices sounding.
std::vector<Cell> chord(int tracks, int pattern = 0);

struct RunResult {
    int exitCode = -1;
    bool handled = false;
    std::string out;
    std::string err;
};

class RenderTest : public ::testing::Test {
protected:
    // The host path of an entry of the scratch folder.
    std::string path(const std::string& name) const { return folder_.hostPath(name); }
    std::string writeSong(const std::string& name, const SongPlan& plan = {});
    std::string writeFile(const std::string& name, const std::string& contents);
    void makeDirectory(const std::string& name);
    bool exists(const std::string& name) const;
    // The names in a folder of the scratch folder (hidden ones too), sorted.
    std::vector<std::string> entries(const std::string& folder = "") const;
    std::vector<uint8_t> readBytes(const std::string& name) const;

    // quiro with these arguments after its name.
    RunResult run(const std::vector<std::string>& arguments);

private:
    dos::testing::TemporaryDirectory folder_{"quiro-render"};
};

// The lines of a text.
std::vector<std::string> lines(const std::string& text);

}  // namespace rendertest
