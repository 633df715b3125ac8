/*
 * Runs quiroMain with given arguments on the scripted machine and reads numbers back from its
 * screen. Songs, files and keys must be prepared first, because a run returns only when the
 * program or the script ends.
 */
#include "player/tests/player_fixture.h"

#include "player/quiro.h"
#include "platform/dos/program.h"
#include "platform/pc/cpu.h"

namespace quirotest {

std::string PlayerTest::writeSong(const std::string& name, const SongPlan& plan) {
    EXPECT_FALSE(pc::hasMachine()) << "songs are written before the program runs";
    return saveTestSong(folder_.hostPath(name), plan);
}

std::string PlayerTest::writeFile(const std::string& name, const std::string& contents) {
    folder_.writeFile(name, contents);
    return folder_.hostPath(name);
}

void PlayerTest::makeDirectory(const std::string& name) { folder_.makeDirectory(name); }

pc::ScriptedEnd PlayerTest::runQuiro(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"QUIRO"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runProgram(quiroMain, line);
}

void PlayerTest::play(const std::vector<std::string>& arguments, int quitMs) {
    // Escape joins the script before the run, as nothing can be added after it.
    typeAt(quitMs, pc::PcKey::Escape);
    EXPECT_EQ(runQuiro(arguments), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
}

std::vector<std::string> PlayerTest::fromHost(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"QUIRO"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of line, which must stay unchanged while argv is used.
    for (std::string& argument : line) argv.push_back(argument.data());
    dos::ProgramArguments converted(int(argv.size()), argv.data());
    // Leaves out the program name, which runQuiro puts in front again.
    return {converted.texts().begin() + 1, converted.texts().end()};
}

int PlayerTest::numberAt(int x, int y) const {
    int value = 0;
    // Leading zeros do no harm: 04 gives 4. Without a digit the result is 0, the same as for a
    // shown 0.
    for (; x <= 80 && characterAt(x, y) >= '0' && characterAt(x, y) <= '9'; ++x) value = value * 10 + characterAt(x, y) - '0';
    return value;
}

}  // namespace quirotest
