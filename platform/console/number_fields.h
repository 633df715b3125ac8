#pragma once
// The number fields both programs show: the low byte of a value in capital hexadecimal, or a
// signed 16-bit value in decimal, padded on the left to a width with '0' or with spaces. The
// text goes into the caller's buffer; each program writes it in its own way. And the value of a
// hexadecimal digit as it is typed.

#include <cstddef>

namespace console {

// Room for the longest field with its terminating zero ("-32768" padded to at most 6).
inline constexpr size_t NumberFieldSize = 8;

// One or two hexadecimal digits of the low byte of `value`, padded to `width` (at most 4;
// 0 or less: the digits alone). Returns the length written into `field`.
int formatHexField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad);
// The signed 16-bit value of `value` in decimal, padded to `width` (at most 6). The padding
// goes before the sign, as the programs have always shown it ("00-5").
int formatDecimalField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad);

// 0..15 for '0'..'9', 'A'..'F' and 'a'..'f'; -1 for any other character.
int hexDigitValue(int character);

}  // namespace console
