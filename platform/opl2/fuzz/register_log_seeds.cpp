// Writes the seed corpus of the register log fuzz target into the folder on the command line:
// short logs of our own making, one per kind of command and a note that sounds.

#include <cstdio>
#include <string>

namespace {

void writeFile(const std::string& path, const char* text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fputs(text, file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: register_log_fuzz_seeds FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    writeFile(folder + "/note.oplog",
              "# one note on channel 0\n"
              "w 20 01\nw 40 10\nw 60 F0\nw 80 77\nw A0 98\nw 23 01\nw 43 00\nw 63 F0\nw 83 77\n"
              "w B0 31\ns 400\nw B0 11\ns 200\n");
    writeFile(folder + "/timer.oplog",
              "# timers started and their flags reset\n"
              "a 04\nc 24\nd 60\nc 84\nw 04 80\nw 02 FF\nw 04 21\nc 400\nw 04 80\ns 10\n");
    writeFile(folder + "/rhythm.oplog",
              "w 01 20\nw BD 3F\nw A6 57\nw B6 09\nw A7 03\nw B7 0A\nw A8 57\nw B8 09\r\n"
              "   s 300   \n\n# waveform select\nw E0 03\nw F3 02\ns 100\n");
    writeFile(folder + "/long.oplog", "w B0 31\ns 999999999\nc 99999999999\nw B0 11\nc 7\n");
    writeFile(folder + "/broken.oplog", "a 20\nc 24\nd 2G\n");
    return 0;
}
