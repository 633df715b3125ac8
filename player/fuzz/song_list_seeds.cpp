// Writes the seed corpus of the song list fuzz target into the folder on the command line: a
// length byte, the arguments one a line, then the list file.

#include <cstdio>
#include <string>

namespace {

void writeSeed(const std::string& path, const std::string& arguments, const std::string& listFile) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fputc(int(arguments.size()), file);
    std::fputs(arguments.c_str(), file);
    std::fputs(listFile.c_str(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: song_list_fuzz_seeds FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    writeSeed(folder + "/names", "song1\nSONG2.QSG\n-O12\n/e", "music\\three\r\nsong1\n");
    writeSeed(folder + "/wildcards", "*\n-R\n-S=DIR /W", "MUSIC\\*.*\n*.hsc\n..\\*\n");
    writeSeed(folder + "/switches", "-F\n/o127\n-s\n@OTHER", "tune.hsc\x1Asong1\n");
    writeSeed(folder + "/long", "music\\" + std::string(200, 'l') + "\n-O",
              "music\\" + std::string(240, 'L') + ".qsg\n" + std::string(300, 'x') + "\n");
    return 0;
}
