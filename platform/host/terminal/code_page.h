#pragma once
// The PC's character set on a Unicode terminal. The text page holds code page 437 bytes (the
// programs' own texts use code page 865, which differs from 437 in three letters only); each
// byte becomes the Unicode character the PC's character generator draws for it: box lines and
// their joints, blocks and shades, arrows, and the glyphs of the control bytes 0x01-0x1F.
// Byte 0 draws as a space.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

enum class CodePage { Cp437, Cp865 };

// The Unicode character drawn for a byte of the text page.
char32_t glyphOf(CodePage page, uint8_t byte);

// The byte (1-255) the code page draws as `c`, if it has one.
std::optional<uint8_t> byteOf(CodePage page, char32_t c);

// Appends the UTF-8 encoding of `c`.
void appendUtf8(std::string& out, char32_t c);

// Text a program writes to standard output: bytes in the code page, with the line controls
// (CR, LF, tab, backspace, bell) kept as controls; every other byte as its glyph.
std::string textToUtf8(CodePage page, std::string_view bytes);

}  // namespace host::terminal
