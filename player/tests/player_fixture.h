#pragma once
// Program tests of QUIRO: quiroMain run on the scripted machine with an FM card (ScriptedProgram's:
// the script of keys and checks, the readers for the text page and the chip's registers), song
// files built in code (test_songs.h) in a scratch folder (the current directory while the test
// runs).

#include "engine/song/song.h"
#include "platform/console/tests/scripted_program.h"
#include "platform/dos/tests/temporary_directory.h"
#include "player/tests/test_songs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quirotest {

using console::testing::Ms;

class PlayerTest : public ::testing::Test, public console::testing::ScriptedProgram {
protected:
    // Writes a song file into the scratch folder; returns its host path.
    std::string writeSong(const std::string& name, const SongPlan& plan = {});
    // Writes any file into the scratch folder.
    std::string writeFile(const std::string& name, const std::string& contents);
    void makeDirectory(const std::string& name);
    const std::string& folder() const { return folder_.path(); }

    // Runs quiroMain with the arguments (after the program name) until it ends or the script
    // ends the run. `exitCode` is -1 when it did not end.
    pc::ScriptedEnd runQuiro(const std::vector<std::string>& arguments);
    // Runs quiroMain until Esc at `quitMs`, expecting the normal end (exit code 0).
    void play(const std::vector<std::string>& arguments, int quitMs);
    // Arguments as the host hands them to the program (host paths in DOS form), for runQuiro.
    static std::vector<std::string> fromHost(const std::vector<std::string>& arguments);

    // A decimal number shown at (x, y) and after it, as the status panel shows its values.
    int numberAt(int x, int y) const;

private:
    dos::testing::TemporaryDirectory folder_{"quiro-test"};
    dos::testing::CurrentDirectoryScope inFolder_{folder_.path()};
};

}  // namespace quirotest
