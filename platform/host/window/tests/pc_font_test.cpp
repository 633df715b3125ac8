#include "platform/host/window/pc_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace host::window {
namespace {

using terminal::CodePage;

void appendUtf8(std::vector<uint8_t>& out, char32_t c) {
    std::string text;
    terminal::appendUtf8(text, c);
    out.insert(out.end(), text.begin(), text.end());
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A PSF 2 font of `height` lines whose glyph g has every line g, with a table that gives each
// glyph its characters (a sequence after 0xFE is skipped by readers).
std::vector<uint8_t> psf2(int height, const std::vector<std::vector<char32_t>>& table) {
    std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, 32u, 1u, uint32_t(table.size()), uint32_t(height), uint32_t(height), 8u}) put32(out, v);
    for (size_t g = 0; g < table.size(); ++g) out.insert(out.end(), size_t(height), uint8_t(g));
    for (const auto& characters : table) {
        for (char32_t c : characters) appendUtf8(out, c);
        out.push_back(0xFE);  // a sequence: A with a combining ring, not a glyph of its own
        appendUtf8(out, U'A');
        appendUtf8(out, U'\u030A');
        out.push_back(0xFF);
    }
    return out;
}

// A PSF 1 font of 256 glyphs without a table; glyph g has every line g.
std::vector<uint8_t> psf1(int height) {
    std::vector<uint8_t> out = {0x36, 0x04, 0x00, uint8_t(height)};
    for (int g = 0; g < 256; ++g) out.insert(out.end(), size_t(height), uint8_t(g));
    return out;
}

FontSource source(const std::vector<uint8_t>& bytes, CodePage layout = CodePage::Cp437) {
    FontSource s;
    s.layout = layout;
    std::string error;
    EXPECT_TRUE(parseConsoleFont(bytes, s.font, error)) << error;
    return s;
}

TEST(PcFont, AFontWithATableGivesEachByteTheGlyphOfItsCharacter) {
    // Glyph 1 draws the full block and the box line's look-alike; glyph 2 the letter A.
    const FontSource font = source(psf2(16, {{U'x'}, {U'\u2588', U'\u2502'}, {U'A'}}));
    EXPECT_EQ(font.font.glyphCount, 3);
    EXPECT_EQ(glyphFor(font, U'\u2588'), 1);
    EXPECT_EQ(glyphFor(font, U'\u2502'), 1);
    EXPECT_EQ(glyphFor(font, U'A'), 2);
    EXPECT_EQ(glyphFor(font, U'\u030A'), std::nullopt);  // only inside a sequence
    EXPECT_EQ(glyphFor(font, U'B'), std::nullopt);

    PcFont pc;
    std::string error;
    EXPECT_FALSE(buildPcFont(std::vector<FontSource>{font}, 16, pc, error));
    EXPECT_NE(error.find("0x01"), std::string::npos) << error;  // the first byte it lacks
}

TEST(PcFont, FontsWithoutATableAreReadInTheirCodePageAndGapsAreFilledFromTheNext) {
    // Laid out in code page 865: 0x9B is o with a stroke there; code page 437's cent sign at
    // 0x9B, yen sign at 0x9D and guillemet at 0xAF come from the second font's table.
    std::vector<FontSource> sources = {source(psf1(8), CodePage::Cp865),
                                       source(psf2(8, {{U'\u00A2'}, {U'\u00A5'}, {U'\u00BB'}}))};
    PcFont pc;
    std::string error;
    ASSERT_TRUE(buildPcFont(sources, 8, pc, error)) << error;
    EXPECT_EQ(pc.height, 8);
    EXPECT_EQ(pc.glyphs[0x41][0], 0x41);   // A in its place
    EXPECT_EQ(pc.glyphs[0x94][7], 0x94);   // o with diaeresis: the same in both code pages
    EXPECT_EQ(pc.glyphs[0xDB][3], 0xDB);
    EXPECT_EQ(pc.glyphs[0x9B][0], 0x00);   // cent: the second font's glyph 0
    EXPECT_EQ(pc.glyphs[0x9D][0], 0x01);   // yen
    EXPECT_EQ(pc.glyphs[0xAF][0], 0x02);   // right guillemet
    EXPECT_EQ(pc.glyphs[0x00][0], 0x00);   // byte 0 is blank
    // A source of another height is not taken.
    EXPECT_FALSE(buildPcFont(sources, 16, pc, error));
}

TEST(PcFont, DamagedFilesAreRefused) {
    std::vector<uint8_t> wide = psf2(16, {{U'A'}});
    wide[28] = 9;  // 9 dots wide
    std::vector<uint8_t> badSize = psf2(16, {{U'A'}});
    badSize[20] = 3;  // bytes a glyph that do not fit the size
    std::vector<uint8_t> huge = psf2(16, {{U'A'}});
    huge[18] = 0xFF;  // millions of glyphs
    std::vector<uint8_t> cut = psf1(16);
    cut.resize(100);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not a font", {'h', 'e', 'l', 'l', 'o'}},
        {"PSF 1 header alone", {0x36, 0x04}},
        {"cut inside the glyphs", cut},
        {"9 dots wide", wide},
        {"glyph size wrong", badSize},
        {"too many glyphs", huge},
    };
    for (const auto& [what, bytes] : cases) {
        ConsoleFont font;
        std::string error;
        EXPECT_FALSE(parseConsoleFont(bytes, font, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // A table that ends early or holds bytes that are no UTF-8 is read as far as it goes.
    std::vector<uint8_t> odd = psf2(16, {{U'A'}, {U'B'}});
    odd.resize(odd.size() - 3);
    odd.push_back(0xC3);
    ConsoleFont font;
    std::string error;
    EXPECT_TRUE(parseConsoleFont(odd, font, error)) << error;
}

TEST(PcFont, TheConsoleFontsOfDebianHaveEveryGlyphOfCodePage437) {
    const std::string folder = consoleFontFolder();
    if (!std::filesystem::exists(folder + "/default8x16.psf.gz"))
        GTEST_SKIP() << "the console fonts (package console-data) are not installed in " << folder;
    for (int height : {16, 8}) {
        PcFont font;
        std::string error;
        ASSERT_TRUE(loadPcFont(folder, height, font, error)) << error;
        SCOPED_TRACE("8 x " + std::to_string(height));
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(font.glyphs[0xDB][size_t(y)], 0xFF);  // full block
            EXPECT_EQ(font.glyphs[0x20][size_t(y)], 0x00);  // space
            EXPECT_EQ(font.glyphs[0xB3][size_t(y)], font.glyphs[0xB3][0]);  // a vertical line...
        }
        EXPECT_NE(font.glyphs[0xB3][0], 0);  // ... that is drawn
        EXPECT_NE(font.glyphs[0x9B], font.glyphs[0x6F]);  // cent is no o
        EXPECT_NE(font.glyphs[0x94], font.glyphs[0x6F]);  // o with diaeresis is no o
    }
}

TEST(PcFont, AMissingFolderSaysWhichFileIsMissing) {
    PcFont font;
    std::string error;
    EXPECT_FALSE(loadPcFont("/nonexistent-fonts", 16, font, error));
    EXPECT_NE(error.find("/nonexistent-fonts/default8x16.psf.gz"), std::string::npos) << error;
}

}  // namespace
}  // namespace host::window
