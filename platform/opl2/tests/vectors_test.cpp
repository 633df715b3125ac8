// Every reference vector rendered from its register log and compared sample for sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/opl2/opl2.h"
#include "platform/opl2/register_log.h"

namespace {

namespace fs = std::filesystem;

// The folder path comes in through the QUELL_SHARED_DIR macro, which must be a string literal set
// by the build.
const fs::path VectorDir = fs::path(QUELL_SHARED_DIR) / "opl2-vectors";

// Supplies the name half of the test parameters: the stems of the .oplog files, which the test
// body turns back into an .oplog and a .pcm path.
std::vector<std::string> vectorNames() {
    std::vector<std::string> names;
    // With the error code passed in, a missing folder makes is_directory return false instead of
    // throwing while the tests are still being registered.
    std::error_code ec;
    if (fs::is_directory(VectorDir, ec)) {
        for (const auto& entry : fs::directory_iterator(VectorDir, ec)) {
            if (entry.path().extension() == ".oplog") names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no defined order; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("");  // one case that reports the missing folder
    return names;
}

// A file that cannot be opened yields an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decodes signed 16-bit little-endian samples whatever the host byte order; an odd last byte is
// dropped by the division.
std::vector<int16_t> readPcm(const fs::path& p) {
    const std::string bytes = readFile(p);
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Plain char may be signed, so without these casts a low byte of 0x80 or more would
        // sign-extend and overwrite the high byte. Bytes 34 FF give 0xFF34, which is -204.
        const auto lo = static_cast<uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<uint8_t>(bytes[2 * i + 1]);
        pcm[i] = static_cast<int16_t>(lo | (hi << 8));
    }
    return pcm;
}

// RMS of got[i + lag] - want[i] over the overlapping samples, in dB below full scale.
double rmsDbfs(const std::vector<int16_t>& got, const std::vector<int16_t>& want, int lag) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // Signed arithmetic lets a negative lag point before the start: at lag -8 the first eight
        // wanted samples have no partner and are skipped.
        const long j = static_cast<long>(i) + lag;
        if (j < 0 || j >= static_cast<long>(got.size())) continue;
        const double d = double(got[static_cast<size_t>(j)]) - double(want[i]);
        sum += d * d;
        ++count;
    }
    // No overlap would divide by zero below.
    if (count == 0) return 0;
    const double rms = std::sqrt(sum / double(count));
    // Identical overlaps give minus infinity, which ranks below every finite result; a constant
    // difference of 1 gives about -90.3 dBFS.
    return rms == 0 ? -INFINITY : 20 * std::log10(rms / 32768.0);
}

// Builds the failure text: where the output departs, whether a shift explains it, and which bus
// writes came just before. A best lag of 1 with a very low RMS means the rendering is one sample
// late.
std::string describeMismatch(const opl2::RegisterLog& log, const std::vector<int16_t>& got,
                             const std::vector<int16_t>& want) {
    // If one vector is a prefix of the other, this ends at the shorter length, so the message
    // below checks each index before reading.
    size_t first = 0;
    while (first < got.size() && first < want.size() && got[first] == want[first]) ++first;
    int bestLag = 0;
    double best = rmsDbfs(got, want, 0);
    for (int lag = -8; lag <= 8; ++lag) {
        const double r = rmsDbfs(got, want, lag);
        // The strict comparison keeps lag 0 when another lag is only equally good.
        if (r < best) {
            best = r;
            bestLag = lag;
        }
    }
    char line[256];
    std::string s;
    std::snprintf(line, sizeof line,
                  "first differing sample %zu (got %d, want %d); RMS difference %.1f dBFS; "
                  "best lag %d (%.1f dBFS)\n",
                  first, first < got.size() ? got[first] : 0, first < want.size() ? want[first] : 0,
                  rmsDbfs(got, want, 0), bestLag, best);
    s += line;
    // The subtraction is unsigned and would wrap for a difference in the first ten samples, so the
    // window then starts at clock 0. For sample 400 it runs from the start of sample 390 through
    // the end of sample 400.
    const uint64_t from = first >= 10 ? (first - 10) * opl2::ClocksPerSample : 0;
    const uint64_t to = (first + 1) * opl2::ClocksPerSample;
    s += "writes in the ten samples before it:\n";
    for (const opl2::BusWrite& w : log.writes) {
        if (w.clock < from || w.clock >= to) continue;
        std::snprintf(line, sizeof line, "  clock %llu (sample %llu + %llu): %c %02X\n",
                      static_cast<unsigned long long>(w.clock),
                      static_cast<unsigned long long>(w.clock / 72),
                      static_cast<unsigned long long>(w.clock % 72), w.data ? 'd' : 'a', w.value);
        s += line;
    }
    return s;
}

// Each vector is rendered three ways: as the chip is normally used, with the baseline
// instructions only, and with every sample processed cycle by cycle (the one-pass rendering is
// checked against that one elsewhere).
enum class RenderPath { Normal, BaselineInstructions, CycleByCycle };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Names is indexed
// by the enum value, so it must keep the order of RenderPath, as must Suffix in caseName.
void PrintTo(RenderPath path, std::ostream* out) {
    static const char* const Names[] = {"Normal", "BaselineInstructions", "CycleByCycle"};
    *out << Names[static_cast<int>(path)];
}

class ReferenceVector : public testing::TestWithParam<std::tuple<std::string, RenderPath>> {};

TEST_P(ReferenceVector, RendersBitExact) {
    const std::string& name = std::get<0>(GetParam());
    const RenderPath path = std::get<1>(GetParam());
    // The skip returns from the test body, so a missing folder shows up as skipped cases, not as
    // failures.
    if (name.empty()) GTEST_SKIP() << "no reference vectors in " << VectorDir.string();
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(readFile(VectorDir / (name + ".oplog")));
    ASSERT_TRUE(parsed.ok) << "line " << parsed.errorLine << ": " << parsed.error;
    const std::vector<int16_t> want = readPcm(VectorDir / (name + ".pcm"));
    // Comparing lengths first stops the test before rendering when the log and the samples do not
    // belong together.
    ASSERT_EQ(parsed.log.sampleCount(), want.size());

    opl2::Chip chip;
    // Both switches are set before the first sample, so one path covers the whole rendering. The
    // cycle-by-cycle case leaves wide instructions enabled.
    chip.setCycleByCycle(path == RenderPath::CycleByCycle);
    chip.setWideInstructions(path != RenderPath::BaselineInstructions);
    std::vector<int16_t> got;
    opl2::renderRegisterLog(parsed.log, chip, got);
    ASSERT_EQ(got.size(), want.size());
    // One comparison of whole vectors gives a single report instead of a failure for each
    // differing sample.
    if (got != want) FAIL() << describeMismatch(parsed.log, got, want);
}

std::string caseName(const testing::TestParamInfo<std::tuple<std::string, RenderPath>>& param) {
    const std::string& name = std::get<0>(param.param);
    static const char* const Suffix[] = {"", "_baseline_instructions", "_cycle_by_cycle"};
    return (name.empty() ? std::string("NoVectorFolder") : name) + Suffix[static_cast<int>(std::get<1>(param.param))];
}

// Combine crosses every name with the three paths, so each added .oplog file brings three tests
// without a code change.
INSTANTIATE_TEST_SUITE_P(Opl2, ReferenceVector,
                         testing::Combine(testing::ValuesIn(vectorNames()),
                                          testing::Values(RenderPath::Normal, RenderPath::BaselineInstructions,
                                                          RenderPath::CycleByCycle)),
                         caseName);

}  // namespace
