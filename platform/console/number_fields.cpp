#include "platform/console/number_fields.h"

#include <cstdint>
#include <cstring>

namespace console {

namespace {

// Moves the digits right to fill `width` and pads before them.
int pad(char (&field)[NumberFieldSize], int length, int width, bool zeroPad) {
    if (width <= length) return length;
    const int padding = width - length;
    std::memmove(field + padding, field, size_t(length) + 1);
    std::memset(field, zeroPad ? '0' : ' ', size_t(padding));
    return width;
}

}  // namespace

// The fields are written by hand: the screens draw hundreds of them a frame, and the live
// displays draw them from the clock interrupt.
int formatHexField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad) {
    constexpr char Digits[] = "0123456789ABCDEF";
    const unsigned byte = unsigned(value) & 0xFFu;
    int length = 0;
    if (byte >= 0x10) field[length++] = Digits[byte >> 4];
    field[length++] = Digits[byte & 0xF];
    field[length] = 0;
    return pad(field, length, width > 4 ? 4 : width, zeroPad);
}

int formatDecimalField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad) {
    const int number = int(int16_t(value));
    unsigned magnitude = unsigned(number < 0 ? -number : number);
    char reversed[5];
    int digits = 0;
    do {
        reversed[digits++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (number < 0) field[length++] = '-';
    while (digits > 0) field[length++] = reversed[--digits];
    field[length] = 0;
    return pad(field, length, width > 6 ? 6 : width, zeroPad);
}

int hexDigitValue(int character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    return -1;
}

}  // namespace console
