/*
 * Checks the mapping from code page bytes to Unicode and on to UTF-8. Two sweeps over the byte
 * values test general properties of code page 437, and a table pins selected glyphs. Code page 865
 * is tested by its differences from 437. The last tests cover the encoder by itself and whole
 * program text, where some control bytes pass through instead of becoming glyphs.
 */
#include "platform/host/terminal/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace host::terminal {
namespace {

// The rejected ranges are the C0 controls, DEL and the C1 controls. 0xA0, the no-break space that
// byte 0xFF maps to, is the first value allowed again.
TEST(CodePage, EveryByteDrawsAPrintableCharacter) {
    for (int b = 0; b < 256; ++b) {
        char32_t c = glyphOf(CodePage::Cp437, uint8_t(b));
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << b << " would reach the terminal as a control";
    }
}

// Byte 0 is left out because it draws the same blank as the space, 0x20. For the others, insert()
// reports false in `second` as soon as a glyph repeats.
TEST(CodePage, EveryByteButZeroHasAGlyphOfItsOwn) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) EXPECT_TRUE(seen.insert(glyphOf(CodePage::Cp437, uint8_t(b))).second) << "byte " << b;
}

struct GlyphCase {
    uint8_t byte;
    char32_t glyph;
    const char* what;
};

// The bytes below 0x20 and 0x7F are controls in ASCII but pictures here. The line-drawing entries
// tell single from double strokes, which are easily swapped: 0xB5 and 0xC6, for instance, mirror
// each other.
constexpr GlyphCase Glyphs437[] = {
    {0x00, U' ', "byte 0 as a blank"},
    {0x01, U'\u263A', "white smiling face"},
    {0x07, U'\u2022', "bullet"},
    {0x0D, U'\u266A', "eighth note"},
    {0x10, U'\u25BA', "right pointer"},
    {0x18, U'\u2191', "arrow up"},
    {0x19, U'\u2193', "arrow down"},
    {0x1A, U'\u2192', "arrow right"},
    {0x1B, U'\u2190', "arrow left"},
    {0x1F, U'\u25BC', "down triangle"},
    {0x41, U'A', "ASCII"},
    {0x7F, U'\u2302', "house"},
    {0x86, U'\u00E5', "small a ring"},
    {0x8F, U'\u00C5', "capital A ring"},
    {0x91, U'\u00E6', "small ae"},
    {0x92, U'\u00C6', "capital AE"},
    {0x9B, U'\u00A2', "cent"},
    {0xB0, U'\u2591', "light shade"},
    {0xB2, U'\u2593', "dark shade"},
    {0xB3, U'\u2502', "single vertical"},
    {0xB4, U'\u2524', "single joint left"},
    {0xB5, U'\u2561', "single vertical, double left"},
    {0xB9, U'\u2563', "double joint left"},
    {0xBA, U'\u2551', "double vertical"},
    {0xBB, U'\u2557', "double top right"},
    {0xBC, U'\u255D', "double bottom right"},
    {0xBF, U'\u2510', "single top right"},
    {0xC0, U'\u2514', "single bottom left"},
    {0xC1, U'\u2534', "single joint up"},
    {0xC2, U'\u252C', "single joint down"},
    {0xC3, U'\u251C', "single joint right"},
    {0xC4, U'\u2500', "single horizontal"},
    {0xC5, U'\u253C', "single cross"},
    {0xC6, U'\u255E', "single vertical, double right"},
    {0xC8, U'\u255A', "double bottom left"},
    {0xC9, U'\u2554', "double top left"},
    {0xCA, U'\u2569', "double joint up"},
    {0xCB, U'\u2566', "double joint down"},
    {0xCC, U'\u2560', "double joint right"},
    {0xCD, U'\u2550', "double horizontal"},
    {0xCE, U'\u256C', "double cross"},
    {0xD1, U'\u2564', "double horizontal, single down"},
    {0xD8, U'\u256A', "double horizontal, single vertical"},
    {0xD9, U'\u2518', "single bottom right"},
    {0xDA, U'\u250C', "single top left"},
    {0xDB, U'\u2588', "full block"},
    {0xDC, U'\u2584', "lower half block"},
    {0xDD, U'\u258C', "left half block"},
    {0xDE, U'\u2590', "right half block"},
    {0xDF, U'\u2580', "upper half block"},
    {0xE1, U'\u00DF', "sharp s"},
    {0xF0, U'\u2261', "triple bar"},
    {0xFA, U'\u00B7', "middle dot"},
    {0xFE, U'\u25A0', "small square"},
    {0xFF, U'\u00A0', "no-break space"},
};

// Both sides are compared as plain integers, and `what` names the failing glyph.
TEST(CodePage, Cp437Glyphs) {
    for (const GlyphCase& c : Glyphs437)
        EXPECT_EQ(uint32_t(glyphOf(CodePage::Cp437, c.byte)), uint32_t(c.glyph)) << c.what;
}

// The comparison works both ways: a listed byte must differ and an unlisted one must match. The
// glyph of 0xAF is not pinned, only that it differs from 437.
TEST(CodePage, Cp865DiffersOnlyInItsThreeLetters) {
    const std::set<int> different = {0x9B, 0x9D, 0xAF};
    for (int b = 0; b < 256; ++b) {
        bool same = glyphOf(CodePage::Cp865, uint8_t(b)) == glyphOf(CodePage::Cp437, uint8_t(b));
        EXPECT_EQ(same, !different.count(b)) << "byte " << b;
    }
    EXPECT_EQ(uint32_t(glyphOf(CodePage::Cp865, 0x9B)), 0xF8u);  // small o with stroke
    EXPECT_EQ(uint32_t(glyphOf(CodePage::Cp865, 0x9D)), 0xD8u);  // capital O with stroke
}

// One case for each encoded length, from one byte to four. U+2550 splits into 0x2, 0x15 and 0x10,
// which gives E2 95 90.
TEST(CodePage, Utf8Encoding) {
    struct Case {
        char32_t c;
        const char* utf8;
    };
    const Case cases[] = {
        {U'A', "A"}, {U'\u00E6', "\xC3\xA6"}, {U'\u2550', "\xE2\x95\x90"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        // A fresh string per case, since appendUtf8 adds to what is there.
        std::string out;
        appendUtf8(out, c.c);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(CodePage, ProgramTextKeepsLineControlsAndShowsOtherBytesAsGlyphs) {
    // Carriage return, line feed, tab and bell stay controls here, although glyphOf turns 0x0D and
    // 0x07 into a note and a bullet.
    EXPECT_EQ(textToUtf8(CodePage::Cp437, "ok\r\n\t\x07"), "ok\r\n\t\x07");
    // An escape byte in the text must not reach the terminal as an escape.
    EXPECT_EQ(textToUtf8(CodePage::Cp437, "\x1b[2J"), "\xE2\x86\x90[2J");
    EXPECT_EQ(textToUtf8(CodePage::Cp437, "\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
}

}  // namespace
}  // namespace host::terminal
