#pragma once
// The PC's character generator for the window: 256 glyphs of code page 437, 8 dots wide and
// 16 lines high for the 25-line mode or 8 lines high for the 50-line mode, read at start from
// the Linux console fonts (PSF 1 or 2, gzip-compressed or not).
//
// A console font puts its glyphs in an order of its own; a font with a Unicode table says which
// characters each glyph draws, so every byte of the page finds its glyph through the character
// code page 437 draws for it. A font without a table is read as laid out in a named code page.
// Several fonts may be given: each byte takes its glyph from the first one that has it.
//
// From Debian's console-data (/usr/share/consolefonts):
//   8 x 16   default8x16.psf.gz: code page 437 in place, with a Unicode table
//   8 x 8    cp865-8x8.psf.gz: laid out in code page 865 (437 but for three letters), and
//            iso01.f08.psf.gz, with a table, for the cent, yen and guillemet signs of 437

#include "platform/host/terminal/code_page.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host::window {

inline constexpr int GlyphWidth = 8;
inline constexpr int MaxGlyphHeight = 16;

struct PcFont {
    int height = 16;
    // Line by line from the top; bit 7 is the leftmost dot.
    std::array<std::array<uint8_t, MaxGlyphHeight>, 256> glyphs{};

    bool dot(uint8_t byte, int x, int line) const { return (glyphs[byte][line] >> (7 - x)) & 1; }
};

// A console font file as read: its glyphs and what its Unicode table says they draw.
struct ConsoleFont {
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    size_t bytesPerGlyph = 0;
    std::vector<uint8_t> bitmaps;
    // Each character with its glyph; empty when the font has no table.
    std::vector<std::pair<char32_t, int>> characters;

    // A glyph line as 8 dots (bit 7 leftmost).
    uint8_t line(int glyph, int y) const { return bitmaps[size_t(glyph) * bytesPerGlyph + size_t(y) * ((width + 7) / 8)]; }
};

// Reads PSF 1 or 2 from its bytes; false with the reason when they are no font of 8 dots wide.
bool parseConsoleFont(std::span<const uint8_t> bytes, ConsoleFont& font, std::string& error);
// Reads a file, inflating it when it is gzip-compressed.
bool readFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// One font to take glyphs from: found through its Unicode table, or, when it has none, at the
// positions of `layout`.
struct FontSource {
    ConsoleFont font;
    terminal::CodePage layout = terminal::CodePage::Cp437;
};

// The glyph index of `c` in the source, if it draws it.
std::optional<int> glyphFor(const FontSource& source, char32_t c);

// Builds the character generator of code page 437 from the sources (all of `height` lines);
// false, naming the first byte that no source draws, when one is missing.
bool buildPcFont(std::span<const FontSource> sources, int height, PcFont& font, std::string& error);

// The folder with the console fonts: QUELL_CONSOLE_FONTS when set, else Debian's.
std::string consoleFontFolder();
// Loads the 8 x 16 or 8 x 8 font from the console fonts in `folder`.
bool loadPcFont(const std::string& folder, int height, PcFont& font, std::string& error);

}  // namespace host::window
