#pragma once
// Program tests of QUELL: quellMain run on the scripted machine (TrackerTest's), with its
// command line, in a scratch folder that is the current directory while the test runs.
//
//     typeAt(20, pc::PcKey::Enter);   // the song-type prompt: melodic
//     typeAt(40, pc::PcKey::F4);      // quit
//     EXPECT_EQ(runQuell({"-f"}), pc::ScriptedEnd::Returned);
//     EXPECT_EQ(exitCode, 0);

#include "platform/dos/tests/temporary_directory.h"
#include "tracker/tests/tracker_harness.h"

#include <string>
#include <vector>

namespace quelltest {

class QuellTest : public TrackerTest {
protected:
    // Runs quellMain with the arguments (after the program name) until it ends or the run ends.
    // `exitCode` is -1 when the program did not end.
    pc::ScriptedEnd runQuell(const std::vector<std::string>& arguments);

    const std::string& folder() const { return folder_.path(); }
    std::string writeFile(const std::string& name, const std::string& contents);

private:
    dos::testing::TemporaryDirectory folder_{"quell-test"};
    dos::testing::CurrentDirectoryScope inFolder_{folder_.path()};
};

}  // namespace quelltest
