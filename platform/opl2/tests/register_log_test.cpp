// The register log reader: what each command turns into, and where a broken log is refused.

#include <gtest/gtest.h>

#include "platform/opl2/register_log.h"

namespace {

using opl2::BusWrite;
using opl2::parseRegisterLog;

TEST(RegisterLog, CommandsBecomeTimedWrites) {
    const auto r = parseRegisterLog(
        "# a case\n"
        "\n"
        "a 20\n"
        "c 24\n"
        "d 0f\n"
        "s 2\n"
        "w BD 3F\r\n"
        "   c 5   \n");
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<BusWrite> want = {
        {0, false, 0x20}, {24, true, 0x0F}, {168, false, 0xBD}, {192, true, 0x3F}};
    ASSERT_EQ(r.log.writes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.log.writes[i].clock, want[i].clock) << i;
        EXPECT_EQ(r.log.writes[i].data, want[i].data) << i;
        EXPECT_EQ(r.log.writes[i].value, want[i].value) << i;
    }
    EXPECT_EQ(r.log.endClock, 24u + 144u + 108u + 5u);
    EXPECT_EQ(r.log.sampleCount(), (24u + 144u + 108u + 5u) / 72u);
}

TEST(RegisterLog, MalformedLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"a 20\nx 10\n", 2},          // unknown command
        {"a\n", 1},                   // missing byte
        {"a 123\n", 1},               // more than a byte
        {"# ok\nd 2G\n", 2},          // not hex
        {"c -4\n", 1},                // not a count
        {"c 10 20\n", 1},             // extra word
        {"\n\ns\n", 3},               // missing count
        {"w 20\n", 1},                // w needs two bytes
        {"w 20 30 40\n", 1},
        {"ab 20\n", 1},
        {"c 4\nc 12x\n", 2},
    };
    for (const Case& c : cases) {
        const auto r = parseRegisterLog(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        EXPECT_FALSE(r.error.empty()) << c.text;
    }
}

}  // namespace
