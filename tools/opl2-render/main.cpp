// opl2-render LOG: plays a register log (format version 2) into the YM3812 and writes the
// samples to standard output as raw signed 16-bit little-endian mono PCM at 3,579,545 / 72 Hz.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/opl2/opl2.h"
#include "platform/opl2/register_log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: opl2-render LOG > out.pcm\n");
        return 1;
    }
    const char* path = argv[1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "opl2-render: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text.str());
    if (!parsed.ok) {
        std::fprintf(stderr, "opl2-render: %s:%d: %s\n", path, parsed.errorLine, parsed.error.c_str());
        return 1;
    }
    opl2::Chip chip;
    std::vector<int16_t> samples;
    opl2::renderRegisterLog(parsed.log, chip, samples);

    std::vector<unsigned char> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "opl2-render: cannot write the samples: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
