// The one-pass rendering (samples without landings, silent stretches) must give exactly what the
// cycle-by-cycle processing gives, on bus traffic the reference vectors do not have: random
// registers, random timing (also too fast for the bus), rhythm mode flipping, long silences.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/opl2/opl2.h"

namespace {

struct ScriptWrite {
    uint64_t clock;
    bool data;
    uint8_t value;
};

// A random but musical script: mostly well-spaced writes to real registers, some bursts with
// short gaps, key-ons with audible envelopes, and pauses long enough for notes to die away.
std::vector<ScriptWrite> randomScript(uint32_t seed, uint64_t samples) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    std::vector<ScriptWrite> script;
    uint64_t t = 0;
    const uint64_t end = samples * 72;
    static const uint8_t Offsets[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                      0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    while (t < end) {
        uint8_t reg = 0, value = static_cast<uint8_t>(rng());
        switch (pick(12)) {
            case 0: reg = 0x01; value = pick(4) ? 0x20 : 0x00; break;
            case 1:
                if (pick(4) == 0) {  // timers, and now and then the composite sine mode
                    static const uint8_t Timer[] = {0x02, 0x03, 0x04};
                    reg = Timer[pick(3)];
                    if (reg == 0x04) value &= 0x63;
                } else {
                    reg = 0x08;
                    value = static_cast<uint8_t>(pick(2) << 6 | (pick(6) == 0 ? 0x80 : 0));
                }
                break;
            case 2: reg = 0xBD; break;
            case 3: reg = static_cast<uint8_t>(0xA0 + pick(16)); break;
            case 4:
            case 5: reg = static_cast<uint8_t>(0xB0 + pick(9)); value = static_cast<uint8_t>(value | (pick(3) ? 0x20 : 0)); break;
            case 6: reg = static_cast<uint8_t>(0xC0 + pick(16)); break;
            case 7: reg = static_cast<uint8_t>(0x40 + Offsets[pick(18)]); value &= 0xBF; break;
            case 8: reg = static_cast<uint8_t>(0x60 + Offsets[pick(18)]); value |= 0x80; break;
            case 9: reg = static_cast<uint8_t>(0x80 + Offsets[pick(18)]); break;
            case 10: reg = static_cast<uint8_t>(0xE0 + pick(24)); break;
            default: reg = static_cast<uint8_t>(0x20 + Offsets[pick(18)]); break;
        }
        const bool burst = pick(8) == 0;
        script.push_back({t, false, reg});
        t += burst ? static_cast<uint64_t>(6 + pick(20)) : 24;
        script.push_back({t, true, value});
        t += burst ? static_cast<uint64_t>(1 + pick(100)) : static_cast<uint64_t>(84 + pick(300));
        if (pick(40) == 0) t += static_cast<uint64_t>(pick(20000)) * 72;  // a pause
        if (pick(100) == 0) {  // everything off with fast releases, then a long silence
            for (int ch = 0; ch < 9; ++ch) {
                script.push_back({t, false, static_cast<uint8_t>(0xB0 + ch)});
                script.push_back({t + 24, true, 0x00});
                t += 108;
            }
            for (uint8_t op : Offsets) {
                script.push_back({t, false, static_cast<uint8_t>(0x80 + op)});
                script.push_back({t + 24, true, static_cast<uint8_t>(rng() | 0x0C)});
                t += 108;
            }
            script.push_back({t, false, 0x08});
            script.push_back({t + 24, true, static_cast<uint8_t>(pick(2) << 6)});
            t += 108;
            script.push_back({t, false, 0xBD});
            script.push_back({t + 24, true, static_cast<uint8_t>(pick(2) ? 0x20 : 0x00)});
            t += 108 + 72 * static_cast<uint64_t>(2000 + pick(30000));
            // Wake the channels from a random one on with feedback and a fast attack: the first
            // samples of these notes use the feedback histories the silence left.
            for (int ch = pick(9); ch < 9; ++ch) {
                const uint8_t m = Offsets[ch < 3 ? ch : ch < 6 ? ch + 3 : ch + 6];
                const ScriptWrite wake[] = {
                    {t, false, static_cast<uint8_t>(0xC0 + ch)},
                    {t + 24, true, static_cast<uint8_t>(0x02 + 2 * pick(7))},
                    {t + 108, false, static_cast<uint8_t>(0x60 + m)},
                    {t + 132, true, static_cast<uint8_t>(0xF0 | pick(16))},
                    {t + 216, false, static_cast<uint8_t>(0x63 + m)},
                    {t + 240, true, static_cast<uint8_t>(0xF0 | pick(16))},
                    {t + 324, false, static_cast<uint8_t>(0xB0 + ch)},
                    {t + 348, true, static_cast<uint8_t>(0x20 | pick(32))},
                };
                script.insert(script.end(), std::begin(wake), std::end(wake));
                t += 432;
            }
        }
    }
    return script;
}

enum class RenderPath { OnePass, OnePassBaselineInstructions, CycleByCycle };

// Renders the script; counts the samples rendered while the chip said it was silent.
std::vector<int16_t> render(const std::vector<ScriptWrite>& script, uint64_t samples, RenderPath path,
                            uint64_t& silentSamples) {
    opl2::Chip chip;
    chip.setCycleByCycle(path == RenderPath::CycleByCycle);
    chip.setWideInstructions(path != RenderPath::OnePassBaselineInstructions);
    std::vector<int16_t> out(samples);
    uint64_t done = 0;
    auto generateUpTo = [&](uint64_t upTo) {
        while (done < upTo) {
            const uint64_t n = std::min<uint64_t>(upTo - done, 256);
            if (chip.isSilent()) silentSamples += n;
            chip.generate(out.data() + done, n);
            done += n;
        }
    };
    for (const ScriptWrite& w : script) {
        generateUpTo(std::min<uint64_t>(w.clock / 72, samples));
        if (w.clock / 72 >= samples) break;
        if (w.data) chip.writeData(w.clock, w.value);
        else chip.writeAddress(w.clock, w.value);
    }
    generateUpTo(samples);
    return out;
}

TEST(Opl2OnePass, MatchesCycleByCycleOnRandomScripts) {
    constexpr uint64_t Samples = 150'000;
    uint64_t silentTotal = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const auto script = randomScript(seed, Samples);
        uint64_t silent = 0, unused = 0;
        const auto fast = render(script, Samples, RenderPath::OnePass, silent);
        const auto baseline = render(script, Samples, RenderPath::OnePassBaselineInstructions, unused);
        const auto slow = render(script, Samples, RenderPath::CycleByCycle, unused);
        silentTotal += silent;
        size_t first = 0;
        while (first < Samples && fast[first] == slow[first]) ++first;
        EXPECT_EQ(first, Samples) << "seed " << seed << ": first difference at sample " << first;
        EXPECT_TRUE(baseline == fast) << "seed " << seed << ": the baseline instructions give other samples";
    }
    // The scripts must reach the silent stretches too, or half of the one-pass code goes unchecked.
    EXPECT_GT(silentTotal, Samples / 10);
}

// Drivers write many registers again with the value they already hold; such writes change
// nothing, and the samples they land in must come out as the cycles give them too.
TEST(Opl2OnePass, MatchesCycleByCycleWhenWritesRepeatTheirValues) {
    constexpr uint64_t Samples = 100'000;
    for (uint32_t seed = 101; seed <= 108; ++seed) {
        const auto script = randomScript(seed, Samples);
        std::vector<ScriptWrite> repeated;
        for (size_t i = 0; i + 1 < script.size(); i += 2) {
            repeated.push_back(script[i]);
            repeated.push_back(script[i + 1]);
            // The same register and value again, once or twice, before the next write.
            const uint64_t gap = script[i + 1].clock - script[i].clock;
            const uint64_t room = i + 2 < script.size() ? script[i + 2].clock - script[i + 1].clock : 1000;
            for (uint64_t t = script[i + 1].clock + room / 3; t + gap < script[i + 1].clock + room; t += room / 3) {
                repeated.push_back({t, false, script[i].value});
                repeated.push_back({t + gap, true, script[i + 1].value});
            }
        }
        uint64_t unused = 0;
        const auto fast = render(repeated, Samples, RenderPath::OnePass, unused);
        const auto slow = render(repeated, Samples, RenderPath::CycleByCycle, unused);
        size_t first = 0;
        while (first < Samples && fast[first] == slow[first]) ++first;
        EXPECT_EQ(first, Samples) << "seed " << seed << ": first difference at sample " << first;
    }
}

}  // namespace
