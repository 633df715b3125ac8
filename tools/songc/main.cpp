// songc SOURCE SONG.QSG: compiles a song source (the text form described in song_source.h)
// into a native song file. Errors name the source line; the exit code is 1 then.

#include "tools/songc/song_source.h"
#include "tracker/song_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: songc SOURCE.txt SONG.QSG\n");
        return 1;
    }
    const char* sourcePath = argv[1];
    const char* songPath = argv[2];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "songc: cannot open %s\n", sourcePath);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    Song song;
    SourceError error;
    if (!compileSongSource(text.str(), song, error)) {
        if (error.line > 0) {
            std::fprintf(stderr, "songc: %s:%d: %s\n", sourcePath, error.line, error.message.c_str());
        } else {
            std::fprintf(stderr, "songc: %s: %s\n", sourcePath, error.message.c_str());
        }
        return 1;
    }
    switch (saveSong(songPath, song)) {
    case SaveResult::Saved: return 0;
    case SaveResult::CannotCreate: std::fprintf(stderr, "songc: cannot create %s\n", songPath); return 1;
    case SaveResult::WriteFailed: std::fprintf(stderr, "songc: writing %s failed\n", songPath); return 1;
    }
    return 1;
}
