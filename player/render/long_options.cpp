/*
 * Decides whether the command line belongs to the long options and, if so, carries it out from
 * parsing to exit code. The three-argument runLongOptions prepares the process, with signal
 * handlers and a progress setting, and passes on to the four-argument one, which does the work on
 * the streams of the ToolOutput it is given. There the options are parsed first, help and version
 * answer at once, and only then are songs selected and described or rendered.
 */
#include "player/render/long_options.h"

#include "player/render/output_file.h"
#include "player/render/program_version.h"
#include "player/render/render_command.h"
#include "player/render/song_info.h"
#include "player/render/song_selection.h"
#include "player/render/tool_options.h"

#include <unistd.h>

namespace render {

namespace {

constexpr char UsageText[] =
    "Usage: quiro songfile {songfile} @listfile {-switch(es)}\n"
    "       quiro --render=FILE [--start-order=N] [--max-seconds=N] [--fade-seconds=N]\n"
    "             [--rate=R] [--jobs=N] songfile ...\n"
    "       quiro --info [--jobs=N] songfile ...\n"
    "\n"
    "Song files may hold the wildcards * and ?; a name without an extension means .QSG, and a\n"
    "name ending in .HSC is imported as an HSC song. @listfile names a text file with one song\n"
    "name (or wildcard) a line.\n"
    "\n"
    "Switches:\n"
    "  -E        Auto-handle load errors\n"
    "  -F        Force QUIRO to run even if autodetection fails\n"
    "  -Onnn     Start at a specific order number\n"
    "  -R        Mix song order\n"
    "  -S[=cmd]  Immediate DOS Shell\n"
    "While playing, press H to get more help.\n"
    "\n"
    "Options:\n"
    "  --render=FILE     play each song once, offline and as fast as possible, into FILE:\n"
    "                    .wav .flac .ogg sound, .oplog the chip's register writes (log\n"
    "                    format 2), .vgm a VGM file. With several songs FILE is a directory\n"
    "                    (WAV files named after the songs) or holds %s for each song's name.\n"
    "  --start-order=N   start each song at order N, 0 to 127 (default: -Onnn, else 0)\n"
    "  --max-seconds=N   cut a song that has not ended after N seconds (default 600)\n"
    "  --fade-seconds=N  fade a cut song out over its last N seconds, 0 to 60 (default 5,\n"
    "                    or the last quarter of a cut shorter than 20 s; 0 cuts hard)\n"
    "  --rate=R          sample rate of a sound file: 44100 (default), 48000, or native\n"
    "                    (WAV only: the chip's own 3579545/72 Hz, about 49716 Hz)\n"
    "  --jobs=N          render (or describe) N songs at once, each in a process of its\n"
    "                    own, 1 to 256 (default: one for each processor)\n"
    "  --info            describe each song and how long one pass of it lasts\n"
    "  --help            this text\n"
    "  --version         the program's name and version\n"
    "A song ends where the engine stops it at the end of its order list, or at a jump back.\n"
    "Sound files carry the song's name (or its file's) as their title.\n"
    "The exit code is 0 when every song rendered, 1 when any failed.\n";

}  // namespace

// Written with fputs because the text holds a literal %s, which fprintf would take for a
// conversion.
void printUsage(std::FILE* out) { std::fputs(UsageText, out); }

void printVersion(std::FILE* out) { std::fprintf(out, "%s version %s\n", ProgramName, ProgramVersion); }

int runLongOptions(int argc, char** argv, bool& handled) {
    // Tested before anything is set up, so a command line for the player leaves the process's
    // signal handling as it was. The 0 returned here is no exit code.
    if (!hasLongOption(argc, argv)) {
        handled = false;
        return 0;
    }
    removeOutputOnSignals();
    ToolOutput output;
    // Progress is on only when stderr is a terminal; sending stderr to a file or pipe turns it
    // off.
    output.progress = ::isatty(STDERR_FILENO) == 1;
    return runLongOptions(argc, argv, handled, output);
}

int runLongOptions(int argc, char** argv, bool& handled, const ToolOutput& output) {
    // Set before parsing, so a faulty long option still counts as handled: the caller gets exit
    // code 1 and does not go on to start the player.
    handled = hasLongOption(argc, argv);
    if (!handled) return 0;
    ToolOptions options;
    std::string error;
    if (!parseToolOptions(argc, argv, options, error)) {
        std::fprintf(output.err, "quiro: %s\n", error.c_str());
        return 1;
    }
    // Comes after parsing, so a command line that fails to parse gives the error even when it
    // holds --help. With both --help and --version, only the usage text is printed.
    if (options.help) {
        printUsage(output.out);
        return 0;
    }
    if (options.version) {
        printVersion(output.out);
        return 0;
    }
    const SongSelection selection = selectSongs(options.arguments, output.err);
    // Tested before rendering, so options with info set never reach renderSongs.
    if (options.info) return describeSongs(options, selection, output);
    return renderSongs(options, selection, output);
}

}  // namespace render
