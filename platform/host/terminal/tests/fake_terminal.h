#pragma once
// A small model of a terminal for the tests: it applies what the front end writes (cursor
// moves, clears, SGR, DEC modes, cursor shapes, UTF-8 text) to a grid of cells and counts the
// cells written, so a test can check both the picture and how much was drawn for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::terminal::testing {

struct FakeCell {
    char32_t glyph = U' ';
    std::string sgr;  // the parameters of the SGR in force when the cell was written
};

class FakeTerminal {
public:
    FakeTerminal(int columns, int rows) : columns_(columns), rows_(rows), cells_(size_t(columns * rows)) {}

    void apply(std::string_view bytes);

    const FakeCell& cell(int column, int row) const { return cells_[size_t(row * columns_ + column)]; }
    std::string rowText(int row) const;  // the row's glyphs as UTF-8, trailing blanks removed

    int cellsWritten = 0;
    int cursorColumn = 0, cursorRow = 0;
    bool cursorVisible = true;
    std::string cursorShape;          // the last DECSCUSR or Linux cursor sequence's parameters
    std::vector<std::string> windowOps;  // parameters of each CSI ... t
    int clears = 0;

private:
    void control(char final, const std::string& params, char privateMark, char intermediate);
    void put(char32_t c);

    int columns_, rows_;
    std::vector<FakeCell> cells_;
    std::string sgr_ = "0";
    // Decoder state.
    std::string pending_;
};

}  // namespace host::terminal::testing
