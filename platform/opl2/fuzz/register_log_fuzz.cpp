// Register logs of any content: parsed, and when they parse and are short, played into a chip.
// A parsed log keeps its writes in clock order within its end; a refused one names its line.

#include "platform/opl2/opl2.h"
#include "platform/opl2/register_log.h"

#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Longer logs are parsed but not rendered, so that one input costs little time.
constexpr uint64_t MaxRenderedSamples = 20'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text);
    if (!parsed.ok) {
        check(parsed.errorLine >= 1 && !parsed.error.empty());
        check(parsed.log.writes.empty() && parsed.log.endClock == 0);
        return 0;
    }
    check(parsed.errorLine == 0 && parsed.log.endClock <= opl2::MaxLogClocks);
    uint64_t previous = 0;
    for (const opl2::BusWrite& write : parsed.log.writes) {
        check(write.clock >= previous && write.clock <= parsed.log.endClock);
        previous = write.clock;
    }
    if (parsed.log.sampleCount() <= MaxRenderedSamples) {
        opl2::Chip chip;
        std::vector<int16_t> samples;
        opl2::renderRegisterLog(parsed.log, chip, samples);
        check(samples.size() == parsed.log.sampleCount());
    }
    return 0;
}
