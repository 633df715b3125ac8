// The register log reader: what each command turns into, and where a broken log is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/opl2/opl2.h"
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

TEST(RegisterLog, LogPastTwentyFourHoursIsRefused) {
    // 24 hours of chip time exactly is accepted; a clock, a sample or a write more is not, and
    // many large counts do not wrap the time around to a small value.
    const uint64_t day = opl2::MaxLogClocks;
    const std::string exact = "s " + std::to_string(day / 72) + "\nc " + std::to_string(day % 72) + "\n";
    const auto ok = parseRegisterLog(exact);
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.log.endClock, day);
    for (const char* more : {"c 1\n", "s 1\n", "w 20 01\n"}) {
        const auto r = parseRegisterLog(exact + more);
        EXPECT_FALSE(r.ok) << more;
        EXPECT_EQ(r.errorLine, 3) << more;
    }
    std::string wrapping;
    for (int i = 0; i < 300; ++i) wrapping += "c 100000000000\n";
    const auto r = parseRegisterLog(wrapping);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorLine, 4);
}

TEST(RegisterLog, RenderedInBlocksAsInOnePiece) {
    // Writes that land inside blocks and on their edges, a log ending in the middle of a block.
    std::string text = "w 20 01\nw 60 F0\nw 80 77\nw A0 98\nw 23 01\nw 63 F0\nw 83 77\nw B0 31\n";
    text += "s " + std::to_string(opl2::BlockSamples - 3) + "\nw B0 11\ns 3\nw A0 40\nw B0 32\n";
    text += "s " + std::to_string(2 * opl2::BlockSamples + 17) + "\nc 50\n";
    const auto parsed = parseRegisterLog(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    opl2::Chip whole, blocks;
    std::vector<int16_t> expected;
    opl2::renderRegisterLog(parsed.log, whole, expected);
    ASSERT_EQ(expected.size(), parsed.log.sampleCount());
    std::vector<int16_t> streamed;
    size_t largest = 0;
    opl2::renderRegisterLog(parsed.log, blocks, [&](const int16_t* samples, size_t count) {
        largest = std::max(largest, count);
        streamed.insert(streamed.end(), samples, samples + count);
    });
    EXPECT_LE(largest, opl2::BlockSamples);
    EXPECT_EQ(streamed, expected);
    EXPECT_NE(std::count(expected.begin(), expected.end(), int16_t(0)), std::ptrdiff_t(expected.size()));
}

}  // namespace
