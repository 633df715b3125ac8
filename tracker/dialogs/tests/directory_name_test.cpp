// Changing the drive and directory (Alt+H) and the song name (Alt+N).

#include "tracker/dialogs/tests/file_dialog_fixture.h"

#include "platform/dos/directory.h"
#include "tracker/dialogs/file_dialogs.h"
#include "tracker/shell/tracker_state.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::FileDialogTest;

TEST_F(FileDialogTest, ADirectoryWithOrWithoutADrive) {
    // Created with a capital letter while the cases type it in small letters, so the name must be
    // found whatever its case.
    std::filesystem::create_directory(path("Sub"));
    const std::string start = std::filesystem::current_path().string();
    const std::string parent = std::filesystem::path(start).parent_path().string();
    const std::string absolute = "C:" + start + "/sub";
    // The field in columns 18 to 61 has 44 cells. A longer path would not fit, and the case would
    // then test something else.
    ASSERT_LE(absolute.size(), 44u);
    struct Case {
        std::string typed;  // after the offered text is deleted
        std::string directory;
        bool invalid;
    };
    const Case cases[] = {
        {"sub", start + "/Sub", false},
        {absolute, start + "/Sub", false},
        {"C:", start, false},
        {"..", parent, false},
        {"missing", start, true},
        {"D:", start, true},
        {"D:\\MUSIC", start, true},
        {"C:\\NO\\SUCH\\PLACE", start, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rebuildMachine();
        // The current directory belongs to the whole process, and cases such as ".." change it, so
        // each case has to begin by going back.
        std::filesystem::current_path(start);
        std::string offered, message;
        // Taken when the prompt first appears, before the deletions at 100 ms empty the field.
        whenFirst([this] { return text(21, 23, 42) == "Enter new directory:"; },
                  [&] { offered = text(23, 18, 61); });
        // If the message does not appear, the string stays empty, which is what the valid cases
        // expect.
        whenFirst([this] { return text(20, 31, 48) == "Invalid directory."; },
                  [&] { message = text(20, 31, 48) + "|" + text(21, 31, 46); });
        // The 40 deletions run from 100 to 295 ms. The text follows from 320 ms at 5 ms a
        // character, so even 44 characters end at 535, before Enter at 600.
        for (int i = 0; i < 40; ++i) typeAt(100 + 5 * i, PcKey::Delete);
        typeSlowlyAt(320, c.typed);
        typeAt(600, PcKey::Enter);
        typeAt(700, PcKey::Space);  // the message's key
        int drive = -1;
        runInNewSong(SongMode::Melodic, [&] {
            changeDirectoryDialog();
            drive = dos::currentDrive();
        });
        EXPECT_EQ(std::filesystem::current_path().string(), c.directory);
        // Drives count from 0 for A, so 2 is C. It must stay current after the attempts to go to D
        // too.
        EXPECT_EQ(drive, 2) << "drive C: current";
        EXPECT_EQ(message, c.invalid ? "Invalid directory.|Press any key..." : "");
        std::string dosStart = "C:";
        // The cast matters because toupper is undefined for negative values, which a plain char
        // may hold.
        for (char ch : start) dosStart += ch == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(ch)));
        // Padding by 44 blanks and cutting to 44 gives the expected field for a short path and for
        // one that is too long to show in full.
        EXPECT_EQ(offered, (dosStart + std::string(44, ' ')).substr(0, 44));
    }
    // Later tests in the same process would otherwise start in the last case's directory.
    std::filesystem::current_path(start);
}

// One timetable serves two dialogs: Escape at 30 ms ends the first, and the deletions from 50 ms
// with Enter at 300 empty and confirm the second.
TEST_F(FileDialogTest, EscOrAnEmptyTextLeavesTheDirectory) {
    const std::string start = std::filesystem::current_path().string();
    typeTextAt(20, "x");
    typeAt(30, PcKey::Escape);
    for (int i = 0; i < 40; ++i) typeAt(50 + 5 * i, PcKey::Delete);
    typeAt(300, PcKey::Enter);
    runInNewSong(SongMode::Melodic, [&] {
        changeDirectoryDialog();
        changeDirectoryDialog();
    });
    EXPECT_EQ(std::filesystem::current_path().string(), start);
    EXPECT_EQ(text(20, 31, 48), std::string(18, ' ')) << "no message";
}

TEST_F(FileDialogTest, TheSongNameIsEditedOnItsLine) {
    struct Case {
        const char* what;
        std::vector<PcKey> keys;  // after the text typed
        const char* typed;
        const char* name;
    };
    // Eight deletions remove the eight characters of "Old name". The cancelled case types text as
    // well, so that there is something to discard.
    const Case cases[] = {
        {"typed on", {PcKey::End}, " two", "Old name two"},
        {"cancelled", {}, "xx", "Old name"},
        {"emptied", {PcKey::Delete, PcKey::Delete, PcKey::Delete, PcKey::Delete, PcKey::Delete, PcKey::Delete,
                     PcKey::Delete, PcKey::Delete}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuildMachine();
        int at = 20;
        for (PcKey key : c.keys) typeAt(at += 5, key);
        typeSlowlyAt(at += 5, c.typed);
        typeAt(200, std::strcmp(c.what, "cancelled") == 0 ? PcKey::Escape : PcKey::Enter);
        uint8_t fieldAttribute = 0;
        // Read at 10 ms, before the first key, while the name still has its editing colour.
        checkAt(10, [&] { fieldAttribute = attributeAt(25, 47); });
        runInNewSong(SongMode::Melodic, [&] {
            std::snprintf(headerCopy.name, sizeof headerCopy.name, "Old name");
            song.copyFieldsFrom(headerCopy);
            // Starts as saved, so that a 0 afterwards can come from the edit alone.
            editor.songSaved = 1;
            editSongName();
        });
        EXPECT_EQ(fieldAttribute, 0x0F);
        EXPECT_STREQ(song.name(), c.name);
        EXPECT_STREQ(headerCopy.name, c.name);
        // The label takes columns 15 to 24 and the name starts in 25. Columns 15 to 57 are 43
        // cells, so the blanks also prove that nothing of a longer text remains.
        EXPECT_EQ(text(47, 15, 57), ("Songname: " + std::string(c.name) + std::string(33, ' ')).substr(0, 43));
        EXPECT_EQ(attributeAt(25, 47), 0x07) << "drawn again as the line shows it";
        EXPECT_EQ(editor.songSaved, std::strcmp(c.name, "Old name") == 0 ? 1 : 0) << "a new name is a change";
    }
}

}  // namespace
}  // namespace tracker
