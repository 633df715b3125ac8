// Writes the seed corpus of the song fuzz targets: small files of our own making, one per
// version and layout, into the two folders given on the command line.

#include "engine/song/hsc_format.h"
#include "engine/song/song_file_format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A song of `version` with one instrument of each kind, `patterns` patterns and a text.
Bytes songFile(uint8_t version, bool percussive, int patterns, bool oldSignature) {
    using namespace songfile;
    // Header bytes not set below stay zero, and the later parts are appended in file order:
    // instruments, patterns, text.
    Bytes file(InstrumentsOffset, 0);
    if (oldSignature) {
        std::memcpy(file.data(), OldSignature, OldSignatureSize);
    } else {
        std::memcpy(file.data(), Signature, SignatureSize);
        std::memcpy(file.data() + NameOffset, "Seed", 4);
    }
    uint8_t* header = file.data() + HeadSize;
    header[PatternCountAt] = static_cast<uint8_t>(patterns);
    header[TempoAt] = 3;
    for (int k = 0; k < 6; ++k) header[CountsAt + k] = 1;
    header[SongModeAt] = percussive ? 1 : 0;
    header[VersionAt] = version;
    header[TrackInstrumentsFlagAt] = 1;
    header[CiSpeedAt] = 2;
    header[TextFlagAt] = 1;
    // 0xFF ends the order list, so with no patterns the list is empty; otherwise position p plays
    // pattern p.
    std::memset(file.data() + OrdersOffset, 0xFF, 128);
    for (int p = 0; p < patterns; ++p) file[OrdersOffset + p] = static_cast<uint8_t>(p);
    for (int k = 0; k < 6; ++k) {
        // Record sizes depend on the kind, and for kind 5 on the version too: 4 bytes before
        // version 5, 5 from then on.
        const size_t size = k == 0 ? 12 : k == 1 ? 10 : (k == 5 && version < 5) ? 4 : 5;
        for (size_t i = 0; i < size; ++i) file.push_back(static_cast<uint8_t>(0x21 + i));
    }
    const size_t unpacked = percussive ? 1792 : 1728;
    for (int p = 0; p < patterns; ++p) {
        Bytes pattern;
        // Before version 4 a pattern is stored unpacked at its full size, with no size in front;
        // later versions store it packed behind a two-byte size.
        if (version < 4) {
            pattern.assign(unpacked, 0);
            pattern[0] = 0x34;
            pattern[1] = 0x0C;
            pattern[2] = 0x20;
        } else {
            pattern = {0x34, 0x0C, 0x20, 0xFE};
            pattern.insert(pattern.end(), percussive ? 43 : 35, 0xFF);
            // The size goes low byte first. It is 4 + 35 = 39 or 4 + 43 = 47 here, so the high
            // byte is 0.
            file.push_back(static_cast<uint8_t>(pattern.size()));
            file.push_back(0);
        }
        file.insert(file.end(), pattern.begin(), pattern.end());
    }
    const char text[] = "seed";
    // The text length is two bytes, low byte first, and the text follows without its closing zero.
    file.push_back(4);
    file.push_back(0);
    file.insert(file.end(), text, text + 4);
    return file;
}

Bytes hscFile(int patterns) {
    Bytes file(hsc::PatternsOffset, 0);
    // Byte 11 of each record is the pitch: 0xE8 is -24 as a signed byte, which the import divides
    // by 24 to a finetune of -1, so the seed covers a negative value.
    for (size_t i = 0; i < hsc::InstrumentsSize; ++i) file[i] = static_cast<uint8_t>(i % 12 == 11 ? 0xE8 : i);
    std::memset(file.data() + hsc::InstrumentsSize, 0xFF, hsc::OrderCount);
    for (int p = 0; p < patterns; ++p) file[hsc::InstrumentsSize + p] = static_cast<uint8_t>(p);
    for (int p = 0; p < patterns; ++p) {
        for (int c = 0; c < 576; ++c) {
            // One cell for each main path of the conversion: empty, note with pattern break,
            // instrument change, release with volume (0xC4 becomes (16 - 4) * 4 = 48), operator
            // level, and an effect that keeps its digits.
            const uint8_t cells[][2] = {{0, 0}, {25, 0x01}, {0x80, 0x03}, {0x7F, 0xC4}, {0, 0xA7}, {13, 0x35}};
            // Adding p shifts the sequence, so the two patterns differ.
            const auto& cell = cells[(c + p) % 6];
            file.push_back(cell[0]);
            file.push_back(cell[1]);
        }
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_seeds NATIVE-FOLDER HSC-FOLDER\n");
        return 1;
    }
    const std::string native = argv[1], hscFolder = argv[2];
    for (uint8_t version = 1; version <= 9; ++version) {
        // Versions 1 and 2 get the old signature in the melodic file and the new one in the
        // percussive file, so both are covered.
        writeFile(native + "/v" + std::to_string(version) + "-melodic.qsg", songFile(version, false, 2, version < 3));
        writeFile(native + "/v" + std::to_string(version) + "-percussive.qsg", songFile(version, true, 1, false));
    }
    writeFile(native + "/empty-song.qsg", songFile(8, false, 0, false));
    writeFile(hscFolder + "/empty.hsc", hscFile(0));
    writeFile(hscFolder + "/two-patterns.hsc", hscFile(2));
    return 0;
}
