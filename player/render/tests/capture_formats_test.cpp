// The writers of captured chip writes, on logs made up for them: the register log text reads
// back into the same writes, and the VGM stream keeps every write on the 44.1 kHz sample
// nearest to its chip clock however long the song, with waits of any length.

#include "player/render/register_log_text.h"
#include "player/render/vgm_file.h"

#include <gtest/gtest.h>

#include <random>

namespace rendertest {
namespace {

opl2::RegisterLog madeUpLog(uint64_t seconds, uint32_t seed) {
    opl2::RegisterLog log;
    std::mt19937 random(seed);
    uint64_t clock = 0;
    const uint64_t end = seconds * 3'579'545;
    while (clock < end) {
        log.writes.push_back({clock, false, uint8_t(random())});
        clock += 21;
        log.writes.push_back({clock, true, uint8_t(random())});
        // Mostly short gaps, now and then a long silence (several 0x61 waits).
        clock += random() % 8 == 0 ? 3'579'545ull * (1 + random() % 5) : 108 + random() % 20'000;
    }
    log.endClock = clock + 1234;
    return log;
}

TEST(RegisterLogText, ReadsBackIntoTheSameWrites) {
    opl2::RegisterLog log = madeUpLog(20, 1);
    log.writes.insert(log.writes.begin(), {0, false, 0x01});  // a write on clock 0: no "c 0" before it
    log.writes[1].clock = 1;
    const std::string text = render::formatRegisterLog(log, {"Song \xC3\xB8", "second comment"});
    EXPECT_EQ(text.rfind("# Song \xC3\xB8\n# second comment\na 01\nc 1\na ", 0), 0u) << text.substr(0, 60);
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text);
    ASSERT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    ASSERT_EQ(parsed.log.writes.size(), log.writes.size());
    for (size_t i = 0; i < log.writes.size(); ++i) {
        EXPECT_EQ(parsed.log.writes[i].clock, log.writes[i].clock) << i;
        EXPECT_EQ(parsed.log.writes[i].data, log.writes[i].data) << i;
        EXPECT_EQ(parsed.log.writes[i].value, log.writes[i].value) << i;
    }
    EXPECT_EQ(parsed.log.endClock, log.endClock);
}

TEST(VgmFile, NearestSampleAtExactTimes) {
    struct Case {
        uint64_t clock;
        uint64_t sample;
    };
    const Case cases[] = {
        {0, 0},
        {40, 0},                                // 0.49 of a sample
        {41, 1},                                // 0.505
        {3'579'545, 44'100},                    // one second
        {3'579'545ull * 600, 44'100ull * 600},  // ten minutes, no drift
        {3'579'545ull * 36'000 + 41, 44'100ull * 36'000 + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(render::vgmSampleAt(c.clock), c.sample) << c.clock;
}

TEST(VgmFile, LongStreamKeepsEveryWriteOnItsSample) {
    const opl2::RegisterLog log = madeUpLog(900, 7);
    const std::vector<uint8_t> vgm = render::buildVgmFile(log, {U"x", U"y", U"z"});
    auto read32 = [&](size_t at) {
        return uint32_t(vgm[at]) | uint32_t(vgm[at + 1]) << 8 | uint32_t(vgm[at + 2]) << 16 | uint32_t(vgm[at + 3]) << 24;
    };
    uint64_t position = 0;
    size_t write = 1;  // the data write of each pair
    size_t at = 0x34 + read32(0x34);
    bool ended = false;
    while (at < vgm.size() && !ended) {
        const uint8_t command = vgm[at];
        if (command == 0x66) {
            ended = true;
        } else if (command == 0x5A) {
            ASSERT_LT(write, log.writes.size());
            EXPECT_EQ(position, render::vgmSampleAt(log.writes[write].clock)) << write;
            EXPECT_EQ(vgm[at + 1], log.writes[write - 1].value);
            EXPECT_EQ(vgm[at + 2], log.writes[write].value);
            write += 2;
            at += 3;
        } else if (command == 0x61) {
            position += uint64_t(vgm[at + 1]) | uint64_t(vgm[at + 2]) << 8;
            at += 3;
        } else if (command == 0x62 || command == 0x63) {
            position += command == 0x62 ? 735 : 882;
            ++at;
        } else {
            ASSERT_EQ(command & 0xF0, 0x70) << at;
            position += (command & 0x0F) + 1u;
            ++at;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(write, log.writes.size() + 1);
    EXPECT_EQ(position, render::vgmSampleAt(log.endClock));
    EXPECT_EQ(read32(0x18), position);
}

}  // namespace
}  // namespace rendertest
