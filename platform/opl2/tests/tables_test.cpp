// The operator ROMs against their closed forms, and the one-pass lookup tables against the
// plain operator output they stand in for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/opl2/fast_tables.h"
#include "platform/opl2/operator_output.h"

namespace {

TEST(Opl2Tables, RomsFollowTheirFormulas) {
    for (int i = 0; i < 256; ++i) {
        const double logSin = -std::log2(std::sin((i + 0.5) * std::numbers::pi / 512)) * 256;
        const double exp = std::pow(2.0, (255 - i) / 256.0) * 1024;
        EXPECT_EQ(opl2::LogSin[static_cast<size_t>(i)], std::lround(logSin)) << i;
        EXPECT_EQ(opl2::Exp[static_cast<size_t>(i)], std::lround(exp)) << i;
    }
}

TEST(Opl2Tables, WaveAndExponentTablesGiveTheOperatorOutput) {
    for (int ws = 0; ws < 4; ++ws) {
        for (int phase = 0; phase < 1024; ++phase) {
            for (int a9 = 0; a9 < 512; a9 += (a9 < 400 ? 1 : 37)) {
                const int w = opl2::WaveTables[static_cast<size_t>(ws)][static_cast<size_t>(phase)];
                int t = (w & 0x1FFF) + 8 * a9;
                if (t > 3072) t = 3072;
                const int fast = opl2::ExpTable[static_cast<size_t>(t)] ^ (w >> 15);
                ASSERT_EQ(fast, opl2::operatorOutput(phase, a9, ws)) << ws << " " << phase << " " << a9;
                // With the sign in the index: the attenuation clamped on its own.
                const int signedIndex = opl2::WaveSigned[static_cast<size_t>(ws * 1024 + phase)] + std::min(8 * a9, 3072);
                ASSERT_EQ(opl2::ExpSigned[static_cast<size_t>(signedIndex)], fast) << ws << " " << phase << " " << a9;
            }
        }
    }
}

}  // namespace
