// The quit and clear-song confirmations: their questions, the warning of an unsaved song, the
// keys each takes, and a confirmed clear that brings the song-type prompt back.

#include "tracker/dialogs/dialogs.h"

#include "tracker/main_screen/main_screen.h"
#include "tracker/play/tests/play_fixture.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/quell_fixture.h"

#include <string>
#include <vector>

namespace tracker {
namespace {

using playtest::Ms;
using playtest::PcKey;
using playtest::PlayTest;

// Keys and checks are put on a timetable first and take effect while confirmQuit waits inside
// runInNewSong.
TEST_F(PlayTest, TheQuitConfirmationEndsTheProgramOnlyOnY) {
    struct Case {
        const char* name;
        // 0 stands for unsaved changes and makes the test expect the warning line.
        uint16_t songSaved;
        std::string keys;  // typed one by one
        bool quits;
    };
    const Case cases[] = {
        {"n", 1, "n", false},
        {"other keys, then N", 0, "x q\rN", false},
        {"Esc", 0, "\x1b", false},
        {"y", 1, "y", true},
        {"Y after other keys", 0, "aY", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildMachine();
        // At 50 ms the question is on the screen and unanswered, as the first key comes at 100 ms.
        checkAt(50, [&] {
            EXPECT_EQ(text(24, 22, 58), "Do you want to quit Quellarion (Y/N)?");
            // attributeAt and characterAt take the column first, whereas text takes the row and
            // then the first and last column. This is column 22 of row 24, the first letter of the
            // question.
            EXPECT_EQ(attributeAt(22, 24), 0x5E);
            // 0xC9 is the upper left corner of a double frame in code page 437, so this fixes
            // where the window begins.
            EXPECT_EQ(characterAt(19, 22), 0xC9);
            EXPECT_EQ(attributeAt(19, 22), 0x5E);
            EXPECT_EQ(text(25, 28, 51), c.songSaved ? std::string(24, ' ') : "(Last changes not saved)");
            if (!c.songSaved) {
                EXPECT_EQ(attributeAt(28, 25), 0x5F);
            }
        });
        int time = 100;
        // One key every 50 ms: for "aY" the a comes at 100 and is ignored, and the Y at 150
        // answers.
        for (char key : c.keys) {
            typeTextAt(time, std::string(1, key));
            time += 50;
        }
        bool returned = false;
        std::string row24;
        const pc::ScriptedEnd end = runInNewSong(SongMode::Melodic, [&] {
            drawFullScreen();
            editor.songSaved = c.songSaved;
            confirmQuit();
            // Reached when confirmQuit comes back. On a quit it is skipped and returned stays
            // false.
            returned = true;
            row24 = text(24, 1, 80);
        });
        // The run ends as Returned whether or not the program quits, so the flag checked next is
        // what tells the two apart.
        EXPECT_EQ(end, pc::ScriptedEnd::Returned);
        EXPECT_EQ(returned, !c.quits);
        if (c.quits) {
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(machine().video.rows(), 25) << "the notice screen";
        } else {
            EXPECT_EQ(row24.find("quit"), std::string::npos) << "the window closed";
        }
    }
}

TEST_F(PlayTest, TheClearConfirmationAsksAboutTheInstrumentsAndRequestsANewSong) {
    struct Case {
        const char* name;
        std::string keys;
        // When the first question is refused, the second is not asked and clearInstruments is
        // expected to be 1, so a 0 shows that the second question was answered with N.
        uint16_t request, clearInstruments;
    };
    // Escape refuses the first question but is ignored at the second, which the third case covers.
    // Its hex escape ends before the x because x is not a hexadecimal digit.
    const Case cases[] = {
        {"y, n", "yn", 1, 0},
        {"Y, y", "Yy", 1, 1},
        {"y, then Esc and others ignored, N", "y\x1bxN", 1, 0},
        {"n", "n", 0, 1},
        {"Esc", "\x1b", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildMachine();
        checkAt(50, [this] {
            EXPECT_EQ(text(24, 22, 50), "Clear song from memory (Y/N)?");
            EXPECT_EQ(text(25, 28, 51), "(Last changes not saved)");
        });
        // 125 ms lies between the first key at 100 and the second at 150, when the second question
        // is waiting. The song has to be stopped by then, before the instruments are decided.
        if (c.request) checkAt(125, [this] {
            EXPECT_EQ(text(24, 22, 49), "Clear instruments too (Y/N)?");
            EXPECT_EQ(text(25, 28, 51), std::string(24, ' ')) << "no warning with this question";
            EXPECT_FALSE(engine.isPlaying()) << "stopped";
            EXPECT_EQ(editor.playMode, NotPlaying);
        });
        int time = 100;
        for (char key : c.keys) {
            typeTextAt(time, std::string(1, key));
            time += 50;
        }
        std::string row24;
        EXPECT_EQ(runInNewSong(SongMode::Melodic,
                               [&] {
                                   buildSong({SongMode::Melodic, {0}});
                                   drawFullScreen();
                                   // A song must really be playing, or the checks that it stops or
                                   // plays on would prove nothing.
                                   engine.startPlaying(song, 0, true, false);
                                   editor.songSaved = 0;
                                   confirmClearSong();
                                   row24 = text(24, 1, 80);
                               }),
                  pc::ScriptedEnd::Returned);
        EXPECT_EQ(editor.songTypeRequest, c.request);
        EXPECT_EQ(editor.clearInstrumentsOnNew, c.clearInstruments);
        EXPECT_EQ(engine.isPlaying(), c.request == 0) << "only a confirmed clear stops the song";
        EXPECT_EQ(row24.find("(Y/N)"), std::string::npos) << "the window closed";
    }
}

// Runs the whole program through runQuell, not the dialog alone, so that the request left by a
// confirmed clear is seen to be acted on.
class ClearSongTest : public quelltest::QuellTest {};

TEST_F(ClearSongTest, AConfirmedClearKeepingTheInstrumentsGoesBackToTheSongTypePrompt) {
    typeAt(20, PcKey::Enter);  // a melodic song
    // Leaves one mark in the instruments and one in the pattern data once the first song exists;
    // after the clear, the first must survive and the second must be gone.
    checkAt(40, [] {
        // An instrument byte, and a note in pattern 0.
        static_cast<uint8_t*>(headerCopy.instruments[0])[0] = 0x21;
        tracker::patternBlock(0)[0] = 0x14;
    });
    typeAt(60, PcKey::D, {.alt = true});
    typeTextAt(80, "y");
    typeTextAt(100, "n");  // the instruments stay
    checkAt(150, [this] { EXPECT_EQ(text(22, 33, 49), "Select song type:"); });
    // Moves from the melodic to the percussive type, so the final mode shows that the second
    // prompt was answered and is not a leftover of the first.
    typeAt(200, PcKey::Right);
    typeAt(220, PcKey::Enter);
    // The script has no more keys, so the program is stopped while it waits for one.
    EXPECT_EQ(runQuell({}), pc::ScriptedEnd::WaitingForKey);
    EXPECT_EQ(headerCopy.songMode, SongMode::Percussive) << "the new song's type";
    EXPECT_EQ(static_cast<uint8_t*>(headerCopy.instruments[0])[0], 0x21) << "kept";
    EXPECT_EQ(tracker::patternBlock(0)[0], 0) << "the song cleared";
    EXPECT_EQ(editor.songTypeRequest, 0);
}

}  // namespace
}  // namespace tracker
