// Writes the seed corpus of the playback fuzz target: every song seed of the song fuzz targets
// (the folders given first) with option bytes in front: song and pattern mode from order 0,
// from order 1, pattern 32 stopping at the end, and for HSC files the import.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_seeds SONG-SEED-FOLDER... OUTPUT-FOLDER\n");
        return 1;
    }
    const fs::path output = argv[argc - 1];
    int written = 0;
    for (int i = 1; i < argc - 1; ++i) {
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<char> song((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const bool hsc = entry.path().extension() == ".hsc";
            // Bit 0 pattern mode, bits 2-7 the start order (bit 7 also stops at the end).
            const unsigned char options[] = {0x00, 0x01, 0x04, 0x81};
            for (unsigned char option : options) {
                const unsigned char first = static_cast<unsigned char>(option | (hsc ? 0x02 : 0x00));
                char name[16];
                std::snprintf(name, sizeof(name), "-%02x", first);
                std::ofstream out(output / (entry.path().stem().string() + name), std::ios::binary);
                out.put(static_cast<char>(first));
                out.write(song.data(), static_cast<std::streamsize>(song.size()));
                ++written;
            }
        }
    }
    return written > 0 ? 0 : 1;
}
