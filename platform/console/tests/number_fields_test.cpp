/*
 * Feeds tables of values, widths and padding choices to the two formatters, then compares the text
 * with the expected string and the returned length with that string's size.
 */
#include "platform/console/number_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct FieldCase {
    int value;
    int width;
    bool zeroPad;
    const char* shown;
};

TEST(NumberFieldsTest, HexShowsTheLowByteOnly) {
    // 0x1AB keeps just 0xAB under the mask with 0xFF, and -1 gives 0xFF. A width of 0 or -3 does
    // not exceed the digit count, so the digits stand alone.
    const FieldCase cases[] = {
        {0x7, 2, true, "07"},     {0x7, 2, false, " 7"},  {0x1AB, 2, true, "AB"},
        {0xAB, 0, false, "AB"},   {0x5, 0, true, "5"},    {0x0, 1, true, "0"},
        {-1, 2, false, "FF"},     {0x3C, 9, true, "003C"},  // widths above 4 count as 4
        {0x3C, -3, true, "3C"},
    };
    for (const FieldCase& c : cases) {
        char field[NumberFieldSize];
        const int length = formatHexField(field, c.value, c.width, c.zeroPad);
        EXPECT_EQ(std::string(field), c.shown) << c.value << " width " << c.width;
        EXPECT_EQ(length, int(std::string(c.shown).size()));
    }
}

TEST(NumberFieldsTest, DecimalIsSigned16BitAndPaddedBeforeTheSign) {
    // 0x18000 keeps its low 16 bits, 0x8000, which is -32768 when signed; 65535 becomes -1 the
    // same way, and width 3 puts one space before it.
    const FieldCase cases[] = {
        {5, 2, false, " 5"},         {5, 2, true, "05"},         {123, 2, true, "123"},
        {-5, 4, true, "00-5"},       {-32768, 6, false, "-32768"}, {0x18000, 0, false, "-32768"},
        {65535, 3, false, " -1"},    {42, 20, true, "000042"},  // widths above 6 count as 6
    };
    for (const FieldCase& c : cases) {
        char field[NumberFieldSize];
        const int length = formatDecimalField(field, c.value, c.width, c.zeroPad);
        EXPECT_EQ(std::string(field), c.shown) << c.value << " width " << c.width;
        EXPECT_EQ(length, int(std::string(c.shown).size()));
    }
}

}  // namespace
}  // namespace console
