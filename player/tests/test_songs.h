#pragma once
// Song files built in code for the player's tests (the program's and the render option's): the
// entries of the patterns, a plan of the song, and its file written with the song writer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quirotest {

// One entry of a pattern: melodic (note byte, effect, parameter) or percussion (hit and effect,
// parameter).
struct Cell {
    int pattern = 0;
    int line = 0;
    int track = 0;
    uint8_t bytes[3] = {};
};

// Melodic note byte: note 1..12 (C- .. B-) and octave.
constexpr uint8_t note(int name, int octave) { return uint8_t(name << 4 | octave); }

struct SongPlan {
    bool percussive = false;
    int tempo = 3;
    int ciSpeed = 1;
    std::string name;
    std::optional<std::string> text;
    std::vector<uint8_t> orders{0};  // pattern numbers; empty: an empty order list
    int patternCount = 1;
    std::vector<Cell> cells;
    int instruments = 2;  // melodic instruments (and as many of each drum in a percussive song)
};

// Tempo 31: a line lasts 32 ticks (about 1.76 s), so the first line is played well after the
// first checks, which read the entries of line 0 before it sounds. `orders` empty patterns, one
// order each.
SongPlan slowSong(int orders = 1);

// Writes the song to the host path; the test fails if the writer refuses it. Returns the path.
std::string saveTestSong(const std::string& path, const SongPlan& plan);

}  // namespace quirotest
