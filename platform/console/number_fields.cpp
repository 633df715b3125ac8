#include "platform/console/number_fields.h"

#include <cstdint>
#include <cstdio>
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

int formatHexField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad) {
    const int length = std::snprintf(field, sizeof field, "%X", unsigned(value) & 0xFFu);
    return pad(field, length, width > 4 ? 4 : width, zeroPad);
}

int formatDecimalField(char (&field)[NumberFieldSize], int value, int width, bool zeroPad) {
    const int length = std::snprintf(field, sizeof field, "%d", int(int16_t(value)));
    return pad(field, length, width > 6 ? 6 : width, zeroPad);
}

}  // namespace console
