// opl2-render LOG: plays a register log (format version 2) into the YM3812 and writes the
// samples to standard output as raw signed 16-bit little-endian mono PCM at 3,579,545 / 72 Hz.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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
    // Written as it is rendered: a log of hours needs no more memory than a short one.
    opl2::Chip chip;
    bool written = true;
    opl2::renderRegisterLog(parsed.log, chip, [&written](const int16_t* samples, size_t count) {
        unsigned char bytes[2 * opl2::BlockSamples];
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
        }
        written = written && std::fwrite(bytes, 1, 2 * count, stdout) == 2 * count;
    });
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "opl2-render: cannot write the samples: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
