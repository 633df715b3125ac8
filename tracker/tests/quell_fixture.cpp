/*
 * Builds the command line for quellMain by placing the program name before the test's arguments,
 * and gives back the host path of a scratch file it writes.
 */
#include "tracker/tests/quell_fixture.h"

#include "tracker/shell/quell.h"

namespace quelltest {

pc::ScriptedEnd QuellTest::runQuell(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"QUELL"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runProgram(quellMain, line);
}

std::string QuellTest::writeFile(const std::string& name, const std::string& contents) {
    folder_.writeFile(name, contents);
    return folder_.hostPath(name);
}

}  // namespace quelltest
