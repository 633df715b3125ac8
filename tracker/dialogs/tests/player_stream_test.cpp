// A song saved by the tracker, played by the player: quiro renders the saved file into a
// register log, and from the first note on it writes the chip's registers as the tracker did
// while it played the same song, value for value and clock for clock. Skipped without quiro.

#include "tracker/dialogs/tests/file_dialog_fixture.h"

#include "platform/opl2/register_log.h"
#include "platform/pc/clock.h"
#include "platform/pc/opl2_device.h"
#include "tracker/dialogs/file_dialogs.h"
#include "tracker/play/play_control.h"
#include "tracker/shell/tracker_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::FileDialogTest;

const std::string Player = std::string(QUELL_BINARY_DIR) + "/bin/quiro";

// One register write: the register, its value, and the chip clock of the data write.
struct RegisterWrite {
    uint8_t address = 0;
    uint8_t value = 0;
    uint64_t clock = 0;
    bool operator==(const RegisterWrite&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RegisterWrite& write) {
    return out << std::hex << int(write.address) << "=" << int(write.value) << std::dec << "@" << write.clock;
}

// The writes of a bus log as register writes.
std::vector<RegisterWrite> registerWrites(const std::vector<opl2::BusWrite>& bus) {
    std::vector<RegisterWrite> writes;
    uint8_t address = 0;
    for (const opl2::BusWrite& write : bus) {
        if (!write.data) address = write.value;
        else writes.push_back({address, write.value, write.clock});
    }
    return writes;
}

// From the first key-on (a write to 0xB0..0xB8 with bit 5 set) on, with the clocks counted
// from it.
std::vector<RegisterWrite> fromFirstNote(const std::vector<RegisterWrite>& writes, uint64_t clocks) {
    std::vector<RegisterWrite> result;
    size_t first = 0;
    while (first < writes.size() && !(writes[first].address >= 0xB0 && writes[first].address <= 0xB8 &&
                                      (writes[first].value & 0x20)))
        ++first;
    for (size_t i = first; i < writes.size() && writes[i].clock - writes[first].clock < clocks; ++i) {
        RegisterWrite write = writes[i];
        write.clock -= writes[first].clock;
        result.push_back(write);
    }
    return result;
}

TEST_F(FileDialogTest, TheSavedSongPlaysInThePlayerAsItDidInTheTracker) {
    if (!std::filesystem::exists(Player)) GTEST_SKIP() << "quiro is not built";
    typeTextAt(20, "stream");
    typeAt(30, PcKey::Enter);
    typeAt(3000, PcKey::F8);  // ends the trace of the playing song
    std::vector<opl2::BusWrite> tracked;
    runInNewSong(SongMode::Percussive, [&] {
        quelltest::fillTrackerSong(4, 3);
        saveSongDialog();
        ASSERT_EQ(editor.songSaved, 1);
        machine().ports.setTrace([&](const pc::PortAccess& access) {
            if (!access.write) return;
            if (access.port != pc::Opl2Device::AddressPort && access.port != pc::Opl2Device::DataPort) return;
            tracked.push_back({pc::chipClockAt(access.time), access.port == pc::Opl2Device::DataPort, access.value});
        });
        playSong(0);
        machine().ports.setTrace(nullptr);
    });

    const std::string log = path("stream.oplog");
    const std::string command = "cd '" + folder() + "' && '" + Player + "' --render='" + log +
                                "' --max-seconds=3 STREAM.QSG > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const opl2::RegisterLogResult played = opl2::parseRegisterLog(text.str());
    ASSERT_TRUE(played.ok) << played.error;

    constexpr uint64_t TwoSeconds = 2 * 3'579'545;
    const std::vector<RegisterWrite> inTracker = fromFirstNote(registerWrites(tracked), TwoSeconds);
    const std::vector<RegisterWrite> inPlayer = fromFirstNote(registerWrites(played.log.writes), TwoSeconds);
    ASSERT_GT(inTracker.size(), 200u);
    EXPECT_EQ(inTracker, inPlayer);
}

}  // namespace
}  // namespace tracker
