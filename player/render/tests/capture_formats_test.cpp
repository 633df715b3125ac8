// The writers of captured chip writes, on logs made up for them: the register log text reads
// back into the same writes, and the VGM stream keeps every write on the 44.1 kHz sample
// nearest to its chip clock however long the song, with waits of any length. Both hand their
// bytes on as they make them, and fill in the length at the top at the end.

#include "player/render/register_log_text.h"
#include "player/render/vgm_file.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// Memory that remembers how much had come when the writer was told to finish.
class WatchedOutput : public render::MemoryOutput {
public:
    size_t beforeFinish = 0;
};

TEST(CaptureWriters, HandOnTheirBytesAsTheyGoAndFillInTheLengthAtTheEnd) {
    opl2::RegisterLog log;  // 100,000 register writes, 1.2 MB of text
    for (uint64_t i = 0; i < 100'000; ++i) {
        log.writes.push_back({i * 200, false, uint8_t(0x20 + i % 0xD0)});
        log.writes.push_back({i * 200 + 24, true, uint8_t(i)});
    }
    log.endClock = 100'000 * 200 + 5000;
    WatchedOutput text;
    render::RegisterLogWriter logWriter(text);
    ASSERT_TRUE(logWriter.begin({"Song", "rendered by a test"}, 1));
    WatchedOutput vgm;
    render::VgmWriter vgmWriter(vgm);
    ASSERT_TRUE(vgmWriter.begin());
    for (const opl2::BusWrite& write : log.writes) {
        ASSERT_TRUE(logWriter.write(write));
        ASSERT_TRUE(vgmWriter.write(write));
    }
    text.beforeFinish = text.bytes().size();
    vgm.beforeFinish = vgm.bytes().size();
    ASSERT_TRUE(logWriter.finish(log.endClock));
    ASSERT_TRUE(vgmWriter.finish(log.endClock, {U"x", U"y", U"z"}));

    // All but the last block had come before the end.
    EXPECT_GT(text.beforeFinish, text.bytes().size() - 65536);
    EXPECT_GT(vgm.beforeFinish, vgm.bytes().size() - 65536);

    const std::string written(text.bytes().begin(), text.bytes().end());
    const std::string second = written.substr(written.find('\n') + 1, written.find('\n', written.find('\n') + 1) - written.find('\n') - 1);
    char expected[80];
    std::snprintf(expected, sizeof(expected), "# total samples: %llu (", (unsigned long long)(log.endClock / 72));
    EXPECT_EQ(second.rfind(expected, 0), 0u) << second;
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(written);
    ASSERT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    EXPECT_EQ(parsed.log.writes.size(), log.writes.size());
    EXPECT_EQ(parsed.log.endClock, log.endClock);
    EXPECT_TRUE(vgm.bytes() == render::buildVgmFile(log, {U"x", U"y", U"z"}));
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
