/*
 * Builds the window's 256-glyph font from console font files. loadPcFont drives the steps:
 * readFontFile inflates a file into memory, parseConsoleFont splits it into bitmaps and character
 * pairs, and buildPcFont asks glyphFor for each byte's character in one source after another. The
 * order of the sources is therefore their priority. Failures come back as false with a reason, to
 * which loadPcFont adds the path or folder.
 */
#include "platform/host/window/pc_font.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace host::window {

namespace {

constexpr uint8_t Psf1Magic[] = {0x36, 0x04};
constexpr uint8_t Psf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t Psf1Has512 = 0x01;
constexpr uint8_t Psf1HasTable = 0x02;
constexpr uint32_t Psf2HasTable = 0x01;
constexpr uint16_t Psf1Sequence = 0xFFFE, Psf1GlyphEnd = 0xFFFF;
constexpr uint8_t Psf2Sequence = 0xFE, Psf2GlyphEnd = 0xFF;
// No console font comes near this; a file that claims more is damaged.
constexpr size_t MaxFontBytes = 4 << 20;

// Put together byte by byte, so neither the host's byte order nor alignment matters. The caller
// makes sure that at + 3 is inside the span.
uint32_t little32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// PSF 1's table: 16-bit characters per glyph; a sequence (a character with combining marks)
// names no glyph of its own and is skipped.
void readPsf1Table(std::span<const uint8_t> table, int glyphCount, ConsoleFont& font) {
    // The end marker, not a count, moves on to the next glyph: 41 00 FF FF records U+0041 for
    // glyph 0 and goes on with glyph 1. Stopping at glyphCount keeps every recorded index inside
    // the bitmaps.
    int glyph = 0;
    bool inSequence = false;
    for (size_t at = 0; at + 1 < table.size() && glyph < glyphCount; at += 2) {
        uint16_t c = uint16_t(table[at] | table[at + 1] << 8);
        if (c == Psf1GlyphEnd) {
            ++glyph;
            inSequence = false;
        } else if (c == Psf1Sequence) {
            inSequence = true;
        } else if (!inSequence) {
            font.characters.emplace_back(char32_t(c), glyph);
        }
    }
}

// PSF 2's table: UTF-8 characters per glyph, sequences after 0xFE.
void readPsf2Table(std::span<const uint8_t> table, int glyphCount, ConsoleFont& font) {
    int glyph = 0;
    bool inSequence = false;
    size_t at = 0;
    while (at < table.size() && glyph < glyphCount) {
        uint8_t b = table[at];
        // 0xFF and 0xFE never occur in UTF-8, so they can serve as markers; they are tested before
        // the byte is taken for the start of a character.
        if (b == Psf2GlyphEnd) {
            ++glyph;
            inSequence = false;
            ++at;
            continue;
        }
        if (b == Psf2Sequence) {
            inSequence = true;
            ++at;
            continue;
        }
        size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // A stray byte or a character cut off by the end of the table moves on by one byte, so the
        // loop always advances.
        if (length == 0 || at + length > table.size()) {
            ++at;  // not UTF-8: skipped
            continue;
        }
        // The shift leaves the payload bits of the first byte, and each further byte adds six: for
        // C3 A9 the length is 2, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
        char32_t c = length == 1 ? b : char32_t(b & (0x7F >> length));
        for (size_t i = 1; i < length; ++i) c = c << 6 | (table[at + i] & 0x3F);
        if (!inSequence) font.characters.emplace_back(c, glyph);
        at += length;
    }
}

}  // namespace

bool parseConsoleFont(std::span<const uint8_t> bytes, ConsoleFont& font, std::string& error) {
    font = {};
    size_t glyphsAt = 0;
    bool hasTable = false;
    bool psf2 = false;
    // On failure the font may be left partly filled, so only a true result makes it usable.
    if (bytes.size() >= 4 && bytes[0] == Psf1Magic[0] && bytes[1] == Psf1Magic[1]) {
        font.glyphCount = bytes[2] & Psf1Has512 ? 512 : 256;
        font.height = bytes[3];
        font.width = 8;
        // At 8 dots wide a line is one byte, so the height is also the size of a glyph.
        font.bytesPerGlyph = bytes[3];
        hasTable = (bytes[2] & Psf1HasTable) != 0;
        glyphsAt = 4;
    } else if (bytes.size() >= 32 && std::equal(std::begin(Psf2Magic), std::end(Psf2Magic), bytes.begin())) {
        const uint32_t headerSize = little32(bytes, 8), flags = little32(bytes, 12), count = little32(bytes, 16);
        const uint32_t charSize = little32(bytes, 20), height = little32(bytes, 24), width = little32(bytes, 28);
        // The limits keep the later size products small, at most 4096 glyphs of 256 bytes.
        // headerSize may not exceed the file, or the subtraction in the length check below would
        // wrap around.
        if (count == 0 || count > 4096 || height == 0 || height > 64 || width == 0 || width > 32 ||
            charSize != height * ((width + 7) / 8) || headerSize < 32 || headerSize > bytes.size()) {
            error = "a damaged PSF 2 header";
            return false;
        }
        font.glyphCount = int(count);
        font.height = int(height);
        font.width = int(width);
        font.bytesPerGlyph = charSize;
        hasTable = (flags & Psf2HasTable) != 0;
        glyphsAt = headerSize;
        psf2 = true;
    } else {
        error = "not a PSF console font";
        return false;
    }
    // A PSF 2 font of 12 dots passes the header check and is turned down here, with its width in
    // the message.
    if (font.width != GlyphWidth) {
        error = "glyphs of " + std::to_string(font.width) + " dots wide, not 8";
        return false;
    }
    const size_t glyphBytes = size_t(font.glyphCount) * font.bytesPerGlyph;
    if (font.height == 0 || bytes.size() - glyphsAt < glyphBytes) {
        error = "the file ends inside its glyphs";
        return false;
    }
    font.bitmaps.assign(bytes.begin() + long(glyphsAt), bytes.begin() + long(glyphsAt + glyphBytes));
    if (hasTable) {
        std::span<const uint8_t> table = bytes.subspan(glyphsAt + glyphBytes);
        if (psf2)
            readPsf2Table(table, font.glyphCount, font);
        else
            readPsf1Table(table, font.glyphCount, font);
    }
    return true;
}

bool readFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    // gzopen reads a file that is not compressed as it is.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    uint8_t buffer[16384];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > MaxFontBytes) break;
    }
    // gzread gives 0 at the end and a negative number on an error. Leaving the loop for size keeps
    // got positive, so that fails too. The limit counts inflated bytes, which stops a small file
    // that unpacks to a huge one.
    const bool ok = got == 0 && bytes.size() <= MaxFontBytes;
    gzclose(file);
    if (!ok) error = "cannot be read";
    return ok;
}

std::optional<int> glyphFor(const FontSource& source, char32_t c) {
    // A font whose table yielded no characters is treated like one without a table, by its layout.
    // The index is checked against glyphCount, as the font may hold fewer glyphs than the code
    // page has bytes.
    if (source.font.characters.empty()) {
        std::optional<uint8_t> byte = terminal::byteOf(source.layout, c);
        if (c == U' ') byte = 0x20;
        if (byte && *byte < source.font.glyphCount) return int(*byte);
        return std::nullopt;
    }
    // The first pair wins when a character is listed twice.
    for (const auto& [character, glyph] : source.font.characters)
        if (character == c) return glyph;
    return std::nullopt;
}

bool buildPcFont(std::span<const FontSource> sources, int height, PcFont& font, std::string& error) {
    font = {};
    // The height may be at most MaxGlyphHeight, the number of lines each glyph has room for.
    font.height = height;
    for (int byte = 0; byte < 256; ++byte) {
        // Byte 0 draws as a blank on the PC.
        if (byte == 0) continue;
        const char32_t c = terminal::glyphOf(terminal::CodePage::Cp437, uint8_t(byte));
        bool found = false;
        for (const FontSource& source : sources) {
            // A source of another height is passed over without an error of its own; if none fits,
            // the message names byte 0x01, the first one looked up.
            if (source.font.height != height) continue;
            std::optional<int> glyph = glyphFor(source, c);
            if (!glyph) continue;
            for (int y = 0; y < height; ++y) font.glyphs[size_t(byte)][size_t(y)] = source.font.line(*glyph, y);
            found = true;
            break;
        }
        if (!found) {
            char text[64];
            std::snprintf(text, sizeof text, "no glyph for byte 0x%02X (U+%04X)", unsigned(byte), unsigned(c));
            error = text;
            return false;
        }
    }
    return true;
}

std::string consoleFontFolder() {
    const char* folder = std::getenv("QUELL_CONSOLE_FONTS");
    return folder && *folder ? folder : "/usr/share/consolefonts";
}

bool loadPcFont(const std::string& folder, int height, PcFont& font, std::string& error) {
    struct File {
        const char* name;
        terminal::CodePage layout;
    };
    // The layout matters only for a font without a table. In Font8 the order counts: the second
    // file supplies just the characters the first does not have.
    static constexpr File Font16[] = {{"default8x16.psf.gz", terminal::CodePage::Cp437}};
    static constexpr File Font8[] = {{"cp865-8x8.psf.gz", terminal::CodePage::Cp865},
                                     {"iso01.f08.psf.gz", terminal::CodePage::Cp437}};
    // Any height but 16 selects the 8-line files, and buildPcFont then finds no source unless
    // their height matches.
    std::span<const File> files = height == 16 ? std::span<const File>(Font16) : std::span<const File>(Font8);
    std::vector<FontSource> sources;
    for (const File& file : files) {
        const std::string path = folder + "/" + file.name;
        std::vector<uint8_t> bytes;
        FontSource source;
        source.layout = file.layout;
        // Each listed file is required: one that fails ends the load, even if the others could
        // supply all the glyphs.
        if (!readFontFile(path, bytes, error) || !parseConsoleFont(bytes, source.font, error)) {
            error = path + ": " + error;
            return false;
        }
        sources.push_back(std::move(source));
    }
    if (!buildPcFont(sources, height, font, error)) {
        error = "the console fonts in " + folder + " lack a glyph: " + error;
        return false;
    }
    return true;
}

}  // namespace host::window
