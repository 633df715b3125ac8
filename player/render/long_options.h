#pragma once
// quiro's long options: rendering songs to files (--render), describing them (--info), --help
// and --version. main calls runLongOptions before the DOS program starts; when the command line
// holds no long option, nothing happens and the player runs as always.

#include "player/render/tool_output.h"

namespace render {

// `handled` tells whether the command line was taken care of here (then the return value is
// the exit code) or is the player's own.
int runLongOptions(int argc, char** argv, bool& handled);
int runLongOptions(int argc, char** argv, bool& handled, const ToolOutput& output);

// The texts of --help and --version.
void printUsage(std::FILE* out);
void printVersion(std::FILE* out);

}  // namespace render
